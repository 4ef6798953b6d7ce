/*
 * Paints the small pictures of the note windows in code. Each drawing is a callback handed to
 * PaintedIcon, with coordinates between 1.5 and 14.5 on both axes, and sheet supplies the note
 * shape that several of them build on. The sheets for colour codes take their fill from the table
 * behind NoteColourOf, while the tool pictures name their colours directly.
 */
#include "deskslip_pictures.h"

#include "deskslip_list.h"
#include "widgets/painted_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::deskslip_pictures {

namespace {

using namespace paint;

// A note sheet with its bottom-right corner turned up.
void sheet(QPainter& p, const QColor& fill) {
    // The outline leaves out the bottom-right corner, running straight from (13.5, 10.5) to (10.5,
    // 13.5).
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
    p.setBrush(fill.darker(125));
    // The fold shares its long side with the cut edge. It must come after drawPath, whose fill
    // would otherwise cover it.
    DrawTriangle(p, {13.5, 10.5}, {10.5, 10.5}, {10.5, 13.5});
    p.setPen(QPen(fill.darker(160), 0.7));
    // The lines at 5.5 and 7.5 run to 11.5; the one at 9.5 stops at 9, clear of the fold that
    // starts at 10.5.
    for (double y : {5.5, 7.5, 9.5})
        p.drawLine(QPointF(4.5, y), QPointF(y < 9 ? 11.5 : 9, y));
}

void cross(QPainter& p, QColor c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}

} // namespace

QColor NoteColour(int code) {
    const NoteColourInfo* c = NoteColourOf(code);
    // Code 1 is in the table, so the pointer cannot be null after this line.
    if (!c) c = NoteColourOf(1);
    return QColor(c->red, c->green, c->blue);
}

QIcon ColourPicture(int code) {
    const QColor fill = NoteColour(code);
    // The colour is captured by value, so the callback holds no reference to this function's
    // local.
    return PaintedIcon([fill](QPainter& p) { sheet(p, fill); });
}

QIcon UnknownColourPicture() {
    return PaintedIcon([](QPainter& p) { sheet(p, QColor(200, 200, 200)); });
}

QIcon ToolPicture(Tool t) {
    switch (t) {
    case Tool::New:
        return PaintedIcon([](QPainter& p) {
            // The sheet goes first because the green plus lies partly over its top-right corner.
            sheet(p, QColor(255, 255, 152));
            p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 1.5), QPointF(12, 6.5));
            p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
        });
    case Tool::View:
        return PaintedIcon([](QPainter& p) {
            sheet(p, QColor(0, 225, 250));
            p.setPen(QPen(kBlue, 1.4));
            p.setBrush(Qt::white);
            // The circle has its centre at (9, 9) and radius 2.5, so its rim meets the diagonal
            // near 10.8; the handle starts there, at (11, 11).
            p.drawEllipse(QRectF(6.5, 6.5, 5, 5));
            p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11, 11), QPointF(14, 14));
        });
    case Tool::Delete: return PaintedIcon([](QPainter& p) { cross(p, kRed); });
    case Tool::Help:
        return PaintedIcon([](QPainter& p) {
            p.setPen(QPen(kBlue, 1.2));
            p.setBrush(QColor(230, 238, 250));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(kBlue);
            QFont f(QStringLiteral("Arial"));
            f.setPixelSize(11);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        });
    case Tool::Web:
        return PaintedIcon([](QPainter& p) {
            p.setPen(QPen(kBlue, 1.1));
            p.setBrush(QColor(215, 235, 250));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
            p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
        });
    }
    // Reached only by a value that is none of the listed tools; the result is a null icon.
    return {};
}

QIcon OptionsPicture() {
    return PaintedIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0, 0, 128), 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        DrawTriangle(p, {4.5, 6}, {11.5, 6}, {8, 10.5});
    });
}

QIcon SavePicture() {
    return PaintedIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0, 0, 128), 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath t;
        t.moveTo(4.5, 8.2);
        t.lineTo(7, 11);
        t.lineTo(12, 4.5);
        // Qt fills even an open path when a brush is set, so the brush is cleared to leave only
        // the stroke of the tick.
        p.setBrush(Qt::NoBrush);
        p.drawPath(t);
    });
}

QIcon CornerPicture() {
    return PaintedIcon([](QPainter& p) {
        // A pin holding the sheet.
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(4, 3, 8, 8));
        p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 11), QPointF(8, 14.5));
        p.setPen(Qt::NoPen);
        // The highlight is drawn last and is partly transparent, so the red of the pin's head
        // shows through it.
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QRectF(6, 4.5, 2.5, 2.5));
    });
}

} // namespace kd::deskslip_pictures
