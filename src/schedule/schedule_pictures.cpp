/*
 * Draws the schedule's icons with QPainter instead of loading image files. Small functions each
 * paint one shape with coordinates made for a square of 16 units, and the public functions choose
 * among them and wrap them with PaintedIcon or PaintedIconByState. Shapes are layered: what is
 * painted later covers what came before, so the order of calls is part of each picture. Pen and
 * brush stay set from one shape to the next, so a shape sets what it needs before drawing.
 */
#include "schedule_pictures.h"

#include "widgets/painted_icon.h"
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kd::schedule_pictures {

namespace {

using namespace paint;

// Only the rim colour varies. The hands start at the centre (8, 8), one straight up and one to the
// lower right, and show about four o'clock.
void clockFace(QPainter& p, QColor rim) {
    p.setPen(QPen(rim, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(InkPen(1.2));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// The empty check box; callers that want it checked paint tick over it afterwards.
void box(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
}

void tick(QPainter& p) {
    p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath t;
    t.moveTo(4.5, 8.2);
    t.lineTo(7, 11);
    t.lineTo(12.5, 4.5);
    // drawPath would otherwise fill the open path with the white brush that box leaves behind.
    p.setBrush(Qt::NoBrush);
    p.drawPath(t);
}

void circularArrows(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // arcs run from 30 to 180 and from 210 to 360 degrees, which leaves two gaps of 30 degrees for
    // the arrowheads.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    DrawTriangle(p, {13.8, 2.8}, {13.6, 7.2}, {9.8, 5.2});
    // The first arrowhead turned by half a circle about (8, 8): each coordinate is 16 minus its
    // partner, as 13.8 and 2.2.
    DrawTriangle(p, {2.2, 13.2}, {2.4, 8.8}, {6.2, 10.8});
}

void star(QPainter& p) {
    QPainterPath s;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.0 : 7.0;
        // Ten points 36 degrees apart alternate between radius 7 and 3, starting straight up
        // because y grows downward. Point 0 is (8, 1.5). The centre lies at 8.5 because the lower
        // tips reach down less far than the top one reaches up, to about 14.2.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 10), 0.8));
    p.setBrush(kAmber);
    p.drawPath(s);
}

// The sheet that the New and Edit pictures share; their own marks go over its lower right part.
void page(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 1.5, 10, 13), 1, 1);
    p.setPen(QPen(QColor(130, 140, 160), 0.9));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4.5, 5 + i * 2.6), QPointF(10.5, 5 + i * 2.6));
}

void paintTool(QPainter& p, Tool t) {
    switch (t) {
    case Tool::New:
        page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The badge is centred on (12, 12), and the white plus sign has arms of 2 units from that
        // point.
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 10), QPointF(12, 14));
        p.drawLine(QPointF(10, 12), QPointF(14, 12));
        break;
    case Tool::Edit:
        page(p);
        p.setPen(QPen(kAmber.darker(130), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7.5, 13), QPointF(14, 6.5));
        // A short dark stroke at the lower end of the amber one makes the pencil's point.
        p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.8, 13.7), QPointF(7.6, 12.9));
        break;
    case Tool::Delete:
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Tool::ToDo:
        p.setPen(InkPen());
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
        for (int i = 0; i < 3; ++i) {
            // Set again in every pass, because the text line below switches to a grey pen.
            p.setPen(InkPen(0.8));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3.5, 3.5 + i * 3.5, 2, 2));
            p.setPen(QPen(QColor(130, 140, 160), 0.9));
            // Rows are 3.5 apart, and 4.5 is the middle of the first 2-unit box, so each line is
            // level with its box.
            p.drawLine(QPointF(7, 4.5 + i * 3.5), QPointF(12.5, 4.5 + i * 3.5));
        }
        break;
    case Tool::Notes:
        p.setPen(InkPen());
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(150, 130, 60), 0.9));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(4.5, 5.5 + i * 2.5), QPointF(11.5, 5.5 + i * 2.5));
        break;
    case Tool::Hours: clockFace(p, kBlue); break;
    case Tool::Close:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case Tool::Calendar: pictures::PaintCalendar(p); break;
    case Tool::Categories: {
        // A luggage tag: the item's category.
        QPainterPath tag;
        // The outline starts at the point on the left; the white circle, centred on (5.5, 8), is
        // the hole for the string.
        tag.moveTo(1, 8);
        tag.lineTo(5.5, 2.5);
        tag.lineTo(15, 2.5);
        tag.lineTo(15, 13.5);
        tag.lineTo(5.5, 13.5);
        tag.closeSubpath();
        p.setPen(InkPen());
        p.setBrush(QColor(120, 180, 230));
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4, 6.5, 3, 3));
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 6), QPointF(13, 6));
        p.drawLine(QPointF(9, 10), QPointF(13, 10));
        break;
    }
    case Tool::Alarms: {
        // A bell.
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(4.5, 10.5, 4, 4, 8, 3.2);
        bell.cubicTo(12, 4, 11.5, 10.5, 13, 12);
        bell.closeSubpath();
        p.setPen(InkPen());
        p.setBrush(kAmber);
        p.drawPath(bell);
        p.setBrush(kInk);
        // Painted after the bell, just below its lower edge at y = 12, as the clapper.
        p.drawEllipse(QRectF(6.8, 12, 2.4, 2.4));
        break;
    }
    case Tool::Times: clockFace(p, kInk); break;
    case Tool::Colors: {
        // A painter's palette with four dabs of colour.
        QPainterPath pal;
        pal.addEllipse(QRectF(1, 2.5, 14, 11));
        QPainterPath hole;
        hole.addEllipse(QRectF(9.5, 8.5, 3, 3));
        p.setPen(QPen(QColor(120, 84, 40), 0.9));
        p.setBrush(QColor(222, 184, 135));
        // Subtracting the hole from the path leaves it unpainted, so whatever is behind the icon
        // shows through.
        p.drawPath(pal.subtracted(hole));
        p.setPen(Qt::NoPen);
        const QColor dabs[] = {kRed, kAmber, kGreen, kBlue};
        const QPointF at[] = {{4.5, 6.5}, {7.8, 4.8}, {11.4, 5.4}, {5.2, 10}};
        // dabs and at are parallel lists of four: a colour added to one needs a position in the
        // other.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dabs[i]);
            p.drawEllipse(at[i], 1.6, 1.6);
        }
        break;
    }
    case Tool::Bigger:
    case Tool::Smaller: {
        QFont f(QStringLiteral("Arial"));
        // A pixel size ties the letter to the drawing's units; a point size would vary with the
        // device's resolution.
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, 2, 10, 13), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QPen(t == Tool::Bigger ? kGreen : kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 5), QPointF(15, 5));
        // Both pictures have the horizontal stroke, a red minus for Smaller. Bigger adds this
        // vertical one through the middle at x = 12.75 to make a green plus.
        if (t == Tool::Bigger) p.drawLine(QPointF(12.75, 2.75), QPointF(12.75, 7.25));
        break;
    }
    case Tool::Bold: {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(14);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("B"));
        break;
    }
    }
}

void printer(QPainter& p) {
    p.setPen(InkPen());
    p.setBrush(Qt::white);
    // The body, painted next, starts at y = 5.5 and hides the lower end of this sheet, which
    // reaches 6.5, so the paper seems to go in.
    p.drawRect(QRectF(4.5, 1.5, 7, 5)); // paper going in
    p.setBrush(QColor(150, 156, 168));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    // Painted over the body, whose lower edge is at 11.5, so this page seems to come out in front.
    p.drawRect(QRectF(4.5, 9.5, 7, 5)); // the printed page
    p.setPen(QPen(QColor(130, 140, 160), 0.8));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(6, 13), QPointF(9, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12.5, 7.5), 0.8, 0.8);
}

void eraser(QPainter& p) {
    p.save();
    // Moves the origin to the middle of the icon, so the turn of 35 degrees counterclockwise is
    // about that point. The two coloured parts meet at x = 1.5.
    p.translate(8, 8);
    p.rotate(-35);
    p.setPen(InkPen());
    p.setBrush(QColor(236, 120, 140));
    p.drawRoundedRect(QRectF(-6.5, -3, 8, 6), 1, 1);
    p.setBrush(QColor(120, 160, 220));
    p.drawRoundedRect(QRectF(1.5, -3, 5, 6), 1, 1);
    // Ends the rotation, so that the dashed line below is drawn level.
    p.restore();
    p.setPen(QPen(QColor(150, 156, 168), 0.9, Qt::DashLine));
    p.drawLine(QPointF(1, 14.5), QPointF(10, 14.5));
}

void helpMark(QPainter& p) {
    p.setPen(QPen(kBlue.darker(120), 0.9));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The same rectangle as the disc, so the question mark is centred in it.
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

QIcon Row(RowPicture pic) {
    switch (pic) {
    case RowPicture::None: return {};
    case RowPicture::Recurring: return PaintedIcon(circularArrows);
    case RowPicture::Hour: return PaintedIcon([](QPainter& p) { clockFace(p, kBlue); });
    case RowPicture::TodaysEvents: return PaintedIcon(star);
    case RowPicture::Complete:
        return PaintedIcon([](QPainter& p) {
            box(p);
            tick(p);
        });
    case RowPicture::Incomplete: return PaintedIcon(box);
    }
    // Reached only for a value outside the listed pictures, which gets a null icon as None does.
    return {};
}

QIcon DoneMark() {
    return PaintedIconByState([](QPainter& p, QIcon::State s) {
        // The box is painted in either state and the tick only for On, so the mark does not shift
        // when it is switched.
        box(p);
        if (s == QIcon::On) tick(p);
    });
}

QIcon ToolPicture(Tool t) {
    // Captures the tool by value, so the painting function does not depend on this call's
    // parameter.
    return PaintedIcon([t](QPainter& p) { paintTool(p, t); });
}

// Entries 0, 1 and 3 reuse the tool pictures, so a change to one of those shows in both places.
// Any index outside 0..6 gives a null icon.
QIcon MenuIcon(int index) {
    switch (index) {
    case 0: return ToolPicture(Tool::Close);
    case 1: return ToolPicture(Tool::Edit);
    case 2: return PaintedIcon(printer);
    case 3: return ToolPicture(Tool::Hours);
    case 4: return PaintedIcon(eraser);
    case 5: return PaintedIcon(helpMark);
    case 6: return PaintedIcon([](QPainter& p) { pictures::PaintGlobe(p, {1.5, 1.5, 13, 13}); });
    default: return {};
    }
}

} // namespace kd::schedule_pictures
