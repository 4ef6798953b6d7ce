#pragma once

#include <QIcon>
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

} // namespace kd
