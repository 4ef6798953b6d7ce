/*
 * Draws seven small pictures as vector shapes and hands them out by number. Picture picks a
 * painting function and passes it to PaintedIcon, which supplies the painter. The functions set
 * pen and brush before they draw, so they depend on no state left by another. Coordinates lie
 * between about 1 and 15 on both axes, and later shapes cover earlier ones, so the drawing order
 * matters.
 */
#include "search_pictures.h"

#include "widgets/painted_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::search_pictures {

namespace {

using namespace paint;

const QColor kPaper(250, 250, 244);

void magnifier(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
    p.setPen(QPen(QColor(120, 80, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
}

// The point at lies between head and base; the offsets grow with scale while the outline does not.
// With at (8, 8.5) and scale 1.2 the head's centre is at y 4.66 and the body's base at y 13.9.
void person(QPainter& p, QPointF at, double scale, const QColor& fill) {
    p.setPen(InkPen(0.8));
    p.setBrush(fill);
    p.drawEllipse(at + QPointF(0, -3.2 * scale), 2.3 * scale, 2.3 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-4.2 * scale, 4.5 * scale));
    body.cubicTo(at + QPointF(-4.2 * scale, -0.5 * scale), at + QPointF(4.2 * scale, -0.5 * scale),
                 at + QPointF(4.2 * scale, 4.5 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

void card(QPainter& p) {
    p.setPen(InkPen(0.8));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.2, 1.2);
    person(p, QPointF(5.2, 8.6), 0.7, kBlue);
    p.setPen(QPen(kInk, 0.8));
    for (double y : {7.0, 9.0, 11.0})
        p.drawLine(QPointF(8.5, y), QPointF(12.8, y));
}

void clockFace(QPainter& p) {
    p.setPen(InkPen(1.0));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
    p.setPen(QPen(kBlue, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void checklist(QPainter& p) {
    p.setPen(InkPen(0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(kGreen, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two strokes make a tick: for y 4.5 they run from (4, 4.5) down to (5, 5.5) and up to (6.6,
    // 3.5).
    for (double y : {4.5, 8.0, 11.5}) {
        p.drawLine(QPointF(4, y), QPointF(5, y + 1));
        p.drawLine(QPointF(5, y + 1), QPointF(6.6, y - 1));
    }
    p.setPen(QPen(kInk, 0.8));
    for (double y : {4.5, 8.0, 11.5})
        p.drawLine(QPointF(8, y), QPointF(12, y));
}

void notepad(QPainter& p) {
    p.setPen(InkPen(0.8));
    p.setBrush(QColor(255, 252, 220));
    p.drawRect(QRectF(3, 2.5, 10, 12));
    p.setPen(QPen(QColor(150, 170, 210), 0.7));
    for (double y : {6.0, 8.0, 10.0, 12.0})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    p.setPen(InkPen(0.9));
    for (double x : {5.0, 8.0, 11.0})
        p.drawLine(QPointF(x, 1.2), QPointF(x, 3.8));
}

void stickyNote(QPainter& p) {
    const QColor fill(255, 240, 120);
    QPainterPath s;
    s.moveTo(2.5, 2.5);
    s.lineTo(13.5, 2.5);
    s.lineTo(13.5, 10.5);
    s.lineTo(10.5, 13.5);
    s.lineTo(2.5, 13.5);
    s.closeSubpath();
    p.setPen(InkPen(0.8));
    p.setBrush(fill);
    p.drawPath(s);
    // The darker triangle is the turned-up corner; its long side is the slanted edge of the
    // outline above, so both must change together.
    p.setBrush(fill.darker(125));
    DrawTriangle(p, {13.5, 10.5}, {10.5, 10.5}, {10.5, 13.5});
}

} // namespace

// Numbers outside 1 to 7 give a null QIcon, which draws nothing.
QIcon Picture(int index) {
    switch (index) {
    case 1: return PaintedIcon(magnifier);
    case 2: return PaintedIcon([](QPainter& p) { person(p, QPointF(8, 8.5), 1.2, kBlue); });
    case 3: return PaintedIcon(card);
    case 4: return PaintedIcon(clockFace);
    case 5: return PaintedIcon(checklist);
    case 6: return PaintedIcon(notepad);
    case 7: return PaintedIcon(stickyNote);
    default: return {};
    }
}

} // namespace kd::search_pictures
