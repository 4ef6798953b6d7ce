#pragma once

#include "calendar_layout.h"

#include <QColor>
#include <QFont>

#include <array>

class QFrame;
class QLabel;
class QWidget;

namespace kd {

// The month grid's labels as the window and its printed page both show them:
// the title Label1(7), the day headers Label1(0..6) and the cells dateBox(0..41).
struct GridLabels {
    QLabel*& title;
    std::array<QLabel*, 7>& headers;
    std::array<QLabel*, 42>& cells;
};

// Arial bold at the given size.
QFont ArialBold(double points);
// A label or frame filled with background, its text in text.
void FillWidget(QWidget* w, const QColor& background, const QColor& text = Qt::black);

// Makes the grid's labels inside frame, the cells filled with cellBackground.
void MakeGridLabels(QFrame* frame, const GridLabels& labels, const QColor& cellBackground);
// Places them where the layout (in twips) says, at the resolution of ref.
void PlaceGridLabels(const GridLabels& labels, const GridLayout& grid, const QWidget* ref);
// Places one widget; a part with a negative size stays where it was.
void PlaceInTwips(QWidget* w, const GridRect& r, const QWidget* ref);

} // namespace kd
