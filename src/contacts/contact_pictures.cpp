/*
 * Draws the contact book's icons as vector shapes, with coordinates that run from 0 to 16 in both
 * directions. Each picture is a function that takes only a painter. The public functions hand one
 * of these, or a lambda that layers several, to PaintedIcon. Painter state carries over from one
 * helper to the next, so each helper sets the pen it needs, and the brush too where it fills a
 * shape. Later shapes cover earlier ones, which makes the order of the calls part of the picture.
 */
#include "contact_pictures.h"

#include "widgets/painted_icon.h"
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::contact_pictures {

namespace {

using namespace paint;

const QColor kCard(255, 248, 220);

// The figure fills a box 6 by 7 units times scale, with at as its top left corner. It leaves the
// painter with no pen and a blue brush, so a caller must set a pen before it draws lines.
void person(QPainter& p, QPointF at, double scale) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(at.x() + 1.5 * scale, at.y(), 3 * scale, 3 * scale));
    QPainterPath body;
    body.moveTo(at.x(), at.y() + 7 * scale);
    // The curve reaches only halfway to its control point: at scale 1 the shoulders peak at 4.4
    // below the top, clear of the head, which ends at 3.
    body.quadTo(at.x() + 3 * scale, at.y() + 1.8 * scale, at.x() + 6 * scale, at.y() + 7 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

void card(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(kCard);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9.5), 1.2, 1.2);
    person(p, {3, 5.3}, 1.0);
    // Needed again after person, which switched the pen off.
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(10, 7), QPointF(13, 7));
    p.drawLine(QPointF(10, 9), QPointF(13, 9));
    p.drawLine(QPointF(3, 11), QPointF(13, 11));
}

void plus(QPainter& p, QPointF c) {
    p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-2.5, 0), c + QPointF(2.5, 0));
    p.drawLine(c + QPointF(0, -2.5), c + QPointF(0, 2.5));
}

// The strokes join the corners of r, and the round caps reach one unit, half the pen width, beyond
// them.
void cross(QPainter& p, QRectF r, QColor colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void disk(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2.5, 7, 4));
    p.setBrush(QColor(200, 205, 215));
    // The label ends at 9 + 4.5 = 13.5, exactly on the lower edge of the body (2.5 + 11).
    p.drawRect(QRectF(5, 9, 6, 4.5));
}

void printer(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(170, 176, 188));
    // Drawn after the paper, so it hides the sheet's lower edge: the sheet ends at 6.5 and the
    // body starts at 6.
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
    p.setPen(QPen(kInk, 0.7));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
}

void helpMark(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f(QStringLiteral("Arial"));
    // A size in pixels scales with the painter and not with the screen's DPI, so the mark keeps
    // its proportion to the circle.
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

void envelope(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
}

void arrow(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPainterPath a;
    a.moveTo(2, 6);
    a.lineTo(8, 6);
    a.lineTo(8, 2.5);
    a.lineTo(14, 8);
    a.lineTo(8, 13.5);
    a.lineTo(8, 10);
    a.lineTo(2, 10);
    a.closeSubpath();
    p.drawPath(a);
}

// The pages mirror each other about the spine at x = 8, each 6.5 wide, and share its line from y =
// 4 to 14.
void book(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    QPainterPath left, right;
    left.moveTo(8, 4);
    left.quadTo(5, 2.5, 1.5, 3);
    left.lineTo(1.5, 13);
    left.quadTo(5, 12.5, 8, 14);
    left.closeSubpath();
    right.moveTo(8, 4);
    right.quadTo(11, 2.5, 14.5, 3);
    right.lineTo(14.5, 13);
    right.quadTo(11, 12.5, 8, 14);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    person(p, {2.5, 5.5}, 0.75);
    p.setPen(QPen(kInk, 0.7));
    for (double y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(9.5, y), QPointF(13.5, y));
}

} // namespace

QIcon ContactIcon() {
    return PaintedIcon(card);
}

QIcon BookIcon() {
    return PaintedIcon(book);
}

QIcon ToolPicture(Tool t) {
    switch (t) {
    case Tool::New:
        return PaintedIcon([](QPainter& p) {
            card(p);
            // The card leaves an ink pen set; without this the white disc that clears room for the
            // plus would get an outline.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(9, 0, 7, 7));
            plus(p, {12.5, 3.5});
        });
    case Tool::Save: return PaintedIcon(disk);
    case Tool::Delete:
        return PaintedIcon([](QPainter& p) {
            card(p);
            cross(p, QRectF(8.5, 1.5, 6, 6), kRed);
        });
    case Tool::Close:
        return PaintedIcon([](QPainter& p) {
            p.setPen(InkPen());
            p.setBrush(QColor(240, 240, 240));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
            cross(p, QRectF(5, 5, 6, 6), kRed);
        });
    case Tool::Print: return PaintedIcon(printer);
    case Tool::Help: return PaintedIcon(helpMark);
    case Tool::Web:
        return PaintedIcon([](QPainter& p) { pictures::PaintGlobe(p, {1.5, 1.5, 13, 13}); });
    case Tool::Mail: return PaintedIcon(envelope);
    case Tool::Go: return PaintedIcon(arrow);
    }
    // Reached only by a value outside the enum, which gets a null icon. With no default case, a
    // compiler can warn when a new tool has no picture.
    return {};
}

} // namespace kd::contact_pictures
