#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPointF>

#include <functional>

class QPainter;

namespace kd {

// Draws a picture into a 16 x 16 box; the painter is already scaled.
using PaintPicture = std::function<void(QPainter&)>;
// The same, for a picture that shows its On state differently (a check mark).
using PaintPictureByState = std::function<void(QPainter&, QIcon::State)>;

// An icon painted on demand at the asked size, so a 200% screen gets a sharp
// picture; the Disabled mode is drawn faded.
QIcon PaintedIcon(PaintPicture paint);
QIcon PaintedIconByState(PaintPictureByState paint);

// A closed triangle in the painter's pen and brush (arrow heads, a beak).
void DrawTriangle(QPainter& p, QPointF a, QPointF b, QPointF c);

// The colours every painted picture shares, so the windows' pictures match.
namespace paint {
inline const QColor kInk(40, 44, 52);
inline const QColor kBlue(52, 101, 164);
inline const QColor kRed(196, 52, 48);
inline const QColor kGreen(40, 150, 70);
inline const QColor kAmber(226, 160, 40);

// The outline pen of the pictures: round caps and joins.
QPen InkPen(double width = 0.9);
} // namespace paint

} // namespace kd
