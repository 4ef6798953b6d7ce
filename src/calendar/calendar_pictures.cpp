/*
 * Paints the calendar's icons from simple shapes instead of loading image files. Each helper draws
 * with coordinates in a square of roughly 16 units, and the public functions choose a helper by
 * tool or index and pass it to PaintedIcon. Later shapes cover earlier ones, so the order of the
 * drawing calls is part of each picture. Helpers set the pen and brush they need and do not put
 * the old ones back.
 */
#include "calendar_pictures.h"

#include "widgets/painted_icon.h"
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::calendar_pictures {

namespace {

using namespace paint;

// The same blue that frmAppointments::colourOf gives highlighted cells. The two are written out
// separately, so they match only while both are changed together.
const QColor kHighlight(0, 180, 240);

void monthPage(QPainter& p, bool marked) {
    p.setPen(InkPen(0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.2, 1.2);
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // When marked, the middle square of the upper row takes the highlight colour; the
            // other five stay in ink.
            p.setBrush(marked && r == 0 && c == 1 ? kHighlight : kInk);
            p.drawRect(QRectF(3.5 + c * 3.3, 7.8 + r * 3.2, 2, 2));
        }
    // the rings
    p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 1), QPointF(5, 4));
    p.drawLine(QPointF(11, 1), QPointF(11, 4));
}

// The handle is drawn first and starts 0.7 r along both axes, about 0.99 r from the centre, so the
// lens drawn afterwards covers its inner end. The lens fill is partly transparent and lets the
// page beneath show through.
void magnifier(QPainter& p, QPointF centre, double r) {
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(r * 0.7, r * 0.7), centre + QPointF(r * 1.9, r * 1.9));
    p.setPen(InkPen(1.1));
    p.setBrush(QColor(200, 230, 250, 200));
    p.drawEllipse(centre, r, r);
}

void redCross(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

void highlighter(QPainter& p) {
    // A marker pen laying a blue stroke.
    p.setPen(Qt::NoPen);
    // The stroke is the pen's colour made translucent, so it reads as ink laid down by the solid
    // pen above it.
    p.setBrush(QColor(kHighlight.red(), kHighlight.green(), kHighlight.blue(), 150));
    p.drawRoundedRect(QRectF(1, 11, 14, 4), 1.5, 1.5);
    QPainterPath pen;
    pen.moveTo(5, 11);
    pen.lineTo(12, 2);
    pen.lineTo(15, 4.5);
    pen.lineTo(8, 13);
    pen.closeSubpath();
    p.setPen(InkPen(0.8));
    p.setBrush(kHighlight);
    p.drawPath(pen);
    p.setBrush(kInk);
    DrawTriangle(p, {5, 11}, {8, 13}, {4, 14});
}

void eraser(QPainter& p) {
    QPainterPath e;
    e.moveTo(2, 10);
    e.lineTo(9, 3);
    e.lineTo(14, 8);
    e.lineTo(8, 14);
    e.lineTo(5, 14);
    e.closeSubpath();
    p.setPen(InkPen(0.8));
    p.setBrush(QColor(240, 140, 160));
    p.drawPath(e);
    // The white end goes over the pink body and shares its lower left corners, so a change to
    // those points has to be made in both paths.
    p.setBrush(Qt::white);
    QPainterPath tip;
    tip.moveTo(2, 10);
    tip.lineTo(5.5, 6.5);
    tip.lineTo(10.5, 11.5);
    tip.lineTo(8, 14);
    tip.lineTo(5, 14);
    tip.closeSubpath();
    p.drawPath(tip);
}

void starPlus(QPainter& p) {
    p.setPen(QPen(QColor(150, 100, 10), 0.8));
    p.setBrush(kAmber);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
}

void question(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    // A pixel size is counted in the painter's own units, so the mark keeps its proportion to the
    // disc; a point size would vary with the device's resolution.
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

void printer(QPainter& p) {
    p.setPen(InkPen(0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(150, 156, 168));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
    // This second sheet comes after the body and overlaps it from 10 to 12, so the paper seems to
    // come out of the front. The first sheet was drawn before the body, which hides its lower
    // edge.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 10, 8, 4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(11.5, 7.2, 1.6, 1.6));
}

} // namespace

QIcon WindowIcon() {
    return PaintedIcon([](QPainter& p) { monthPage(p, true); });
}

QIcon ToolPicture(Tool t) {
    switch (t) {
    case Tool::AutoHighlight: return PaintedIcon(highlighter);
    case Tool::QuickScan:
        return PaintedIcon([](QPainter& p) {
            monthPage(p, false);
            magnifier(p, {7, 8}, 3.6);
        });
    case Tool::Close: return PaintedIcon(redCross);
    }
    // Reached only by a value outside the enumeration, which gets a null icon.
    return {};
}

QIcon MenuPicture(int index) {
    switch (index) {
    case 0: return PaintedIcon(redCross);
    case 1: return PaintedIcon(starPlus);
    case 2: return PaintedIcon(eraser);
    case 3: return PaintedIcon(question);
    case 4: return PaintedIcon([](QPainter& p) { pictures::PaintGlobe(p, {1.5, 1.5, 13, 13}); });
    case 5: return PaintedIcon(printer);
    default: return {};
    }
}

QIcon PanelPicture() {
    return PaintedIcon([](QPainter& p) {
        p.setPen(InkPen(0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 1.5, 9, 12));
        p.setPen(QPen(QColor(150, 156, 168), 0.8));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(3.5, 4 + i * 2.3), QPointF(9.5, 4 + i * 2.3));
        // Drawn last so that the lens lies over the page's lines.
        magnifier(p, {10, 10}, 3.2);
    });
}

} // namespace kd::calendar_pictures
