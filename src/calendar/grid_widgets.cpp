/*
 * Builds, colours and places the labels of a month grid, for any owner that lends its label
 * pointers through GridLabels. MakeGridLabels() must come first, since PlaceGridLabels() uses the
 * pointers it sets. Positions arrive in twips and become pixels only on placing, at the resolution
 * of a reference widget.
 */
#include "grid_widgets.h"

#include "platform/window_services.h"

#include <QFrame>
#include <QLabel>

namespace kd {

QFont ArialBold(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The palette is copied and changed in two roles, so the others stay as they were. Without
// autoFillBackground a plain label would not paint its background.
void FillWidget(QWidget* w, const QColor& background, const QColor& text) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// labels is const, but its members are references, so the assignments reach the caller's own
// pointers. The frame owns the labels; a second call would add another set beside the first.
void MakeGridLabels(QFrame* frame, const GridLabels& labels, const QColor& cellBackground) {
    labels.title = new QLabel(frame);
    labels.title->setObjectName(QStringLiteral("Label1(7)"));
    labels.title->setFont(ArialBold(14.25));
    labels.title->setAlignment(Qt::AlignCenter);
    FillWidget(labels.title, QColor(192, 255, 192));
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (std::size_t i = 0; i < labels.headers.size(); ++i) {
        auto* h = new QLabel(QString::fromLatin1(kDays[i]), frame);
        h->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        h->setFont(ArialBold(9.75));
        h->setAlignment(Qt::AlignCenter);
        FillWidget(h, QColor(192, 192, 192));
        labels.headers[i] = h;
    }
    for (std::size_t c = 0; c < labels.cells.size(); ++c) {
        auto* cell = new QLabel(frame);
        cell->setObjectName(QStringLiteral("dateBox(%1)").arg(c));
        cell->setFont(ArialBold(15.75));
        cell->setAlignment(Qt::AlignRight | Qt::AlignTop);
        cell->setFrameShape(QFrame::Box);
        cell->setLineWidth(1);
        cell->setIndent(4); // the number clear of the right border
        FillWidget(cell, cellBackground);
        labels.cells[c] = cell;
    }
}

void PlaceInTwips(QWidget* w, const GridRect& r, const QWidget* ref) {
    if (!r.usable()) return;
    w->setGeometry(TwipsToPixels(r.left, ref), TwipsToPixels(r.top, ref),
                   TwipsToPixels(r.width, ref), TwipsToPixels(r.height, ref));
}

void PlaceGridLabels(const GridLabels& labels, const GridLayout& grid, const QWidget* ref) {
    PlaceInTwips(labels.title, grid.title, ref);
    for (std::size_t i = 0; i < labels.headers.size(); ++i)
        PlaceInTwips(labels.headers[i], grid.headers[i], ref);
    // Neighbouring cells share one border line: each reaches a pixel over.
    for (std::size_t c = 0; c < labels.cells.size(); ++c) {
        const GridRect& r = grid.cells[c];
        if (!r.usable()) continue;
        // The width is taken between converted edges, so rounding opens no gaps. At 96 dpi, edges
        // at 1500 and 3000 twips give x = 100 and a width of 101; the next cell starts at pixel
        // 200, on this one's last column.
        const int x = TwipsToPixels(r.left, ref), y = TwipsToPixels(r.top, ref);
        labels.cells[c]->setGeometry(x, y, TwipsToPixels(r.right(), ref) - x + 1,
                                     TwipsToPixels(r.bottom(), ref) - y + 1);
    }
}

} // namespace kd
