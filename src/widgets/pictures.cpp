/*
 * Draws the program's icons as vector shapes on a 16 x 16 grid. Small helpers draw parts such as a
 * page, a person or a plus badge; paintGlobal combines them by index, and paintToolbar maps its
 * own numbering onto those pictures or draws its own. The public functions wrap these in
 * PaintedIcon, so drawing happens when Qt asks for the icon. PaintBarTitle and PaintGlobe work in
 * the caller's rectangle instead of the grid.
 */
#include "widgets/pictures.h"

#include "widgets/painted_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::pictures {

namespace {

using namespace paint;

// Leaves its pen and brush set, as the other helpers do, so whatever is drawn next must choose its
// own.
void page(QPainter& p, QColor fill) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.2, 1.2);
}

// A badge in the lower right corner, reaching from 8.5 to 15.5 both ways. It is drawn last, since
// it covers part of the picture below it.
void plus(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 60));
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 10), QPointF(12, 14));
    p.drawLine(QPointF(10, 12), QPointF(14, 12));
}

void person(QPainter& p) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(90, 140, 210));
    p.drawEllipse(QRectF(4.5, 1.5, 6, 6));
    QPainterPath body;
    body.moveTo(1.5, 15);
    // One curve makes the shoulders: both control points lie at y 9, so it rises from the left
    // foot, flattens in the middle and comes down to the right foot.
    body.cubicTo(1.5, 9, 13.5, 9, 13.5, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void slip(QPainter& p, QColor c) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(c);
    QPainterPath s;
    s.moveTo(2.5, 2.5);
    // The outline skips the lower right corner, going from (13.5, 10) to (9.5, 13.5). The two
    // lines after it join those points through (9.5, 10) and so make the turned-up corner.
    s.lineTo(13.5, 2.5);
    s.lineTo(13.5, 10);
    s.lineTo(9.5, 13.5);
    s.lineTo(2.5, 13.5);
    s.closeSubpath();
    p.drawPath(s);
    p.drawLine(QPointF(9.5, 13.5), QPointF(9.5, 10));
    p.drawLine(QPointF(9.5, 10), QPointF(13.5, 10));
}

void lines(QPainter& p) {
    p.setPen(QPen(QColor(120, 130, 150), 0.9));
    // The rows fall at y 5, 7.6 and 10.2, inside the page's edges at 1.5 and 14.5.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4.5, 5 + i * 2.6), QPointF(11.5, 5 + i * 2.6));
}

// Handles 0 to 10; another index paints nothing, which leaves a transparent icon. The numbers are
// shared by GlobalMenuIcon and paintToolbar, so renumbering a case changes both.
void paintGlobal(QPainter& p, int i) {
    switch (i) {
    case 0: // show desktop tool bar
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(20, 20, 20));
        p.drawRect(QRectF(1.5, 4.5, 13, 3));
        p.setBrush(QColor(230, 232, 238));
        p.drawRect(QRectF(1.5, 7.5, 13, 5));
        p.setBrush(QColor(60, 120, 200));
        // The buttons start at x 3, 6.8 and 10.6; the last ends at 13.2, short of the bar's edge
        // at 14.5.
        for (int k = 0; k < 3; ++k)
            p.drawRect(QRectF(3 + k * 3.8, 8.8, 2.6, 2.4));
        break;
    case 1:
        person(p);
        plus(p);
        break;
    case 2:
        page(p, Qt::white);
        lines(p);
        plus(p);
        break;
    case 3:
        slip(p, QColor(255, 236, 120));
        plus(p);
        break;
    case 4: PaintCalendar(p); break;
    case 5: // schedule and tasks
        page(p, Qt::white);
        // Two strokes meeting at (6, 7.5) make the tick, and a grey line below stands for text.
        p.setPen(QPen(QColor(30, 150, 60), 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 6), QPointF(6, 7.5));
        p.drawLine(QPointF(6, 7.5), QPointF(8.5, 4.5));
        p.setPen(QPen(QColor(120, 130, 150), 0.9));
        p.drawLine(QPointF(4.5, 10.5), QPointF(11.5, 10.5));
        break;
    case 6: slip(p, QColor(160, 210, 255)); break;
    case 7: { // tools: a wrench
        // The thick handle comes first, so that the head drawn next covers its upper end. The
        // small white circle then makes the opening in the head.
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 12), QPointF(10, 6));
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(170, 175, 185));
        p.drawEllipse(QRectF(8.5, 1.5, 6, 6));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10.5, 2.5, 2.4, 2.4));
        break;
    }
    case 8: // search
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case 9: // exit: door with arrow
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(160, 100, 60));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(QColor(200, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
        // The shaft starts at x 8, inside the door that ends at 9.5, so the arrow has to be
        // painted after the door to be seen leaving it.
        p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
        break;
    case 10: // view contacts: an open book
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(70, 110, 180));
        p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 3.5, 7, 4));
        break;
    default: break;
    }
}

// A drawing pin seen from the side (up: the bar moves) or pressed in (down).
void pin(QPainter& p, bool pressed) {
    // Both pictures use the same head colour; the shine is used just for the pressed one.
    const QColor head(200, 40, 40), shine(240, 120, 110);
    if (!pressed) {
        p.save();
        // Moving the origin to (8, 8) and back makes the turn go round the middle of the box. The
        // point of the needle at (8, 15) lands near (4, 13.7), so the pin leans with its head to
        // the right.
        p.translate(8, 8);
        p.rotate(35);
        p.translate(-8, -8);
        p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 9.5), QPointF(8, 15));
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(head);
        p.drawRoundedRect(QRectF(5, 1, 6, 4), 1, 1);
        p.drawRect(QRectF(6.5, 5, 3, 3));
        p.drawRoundedRect(QRectF(3.5, 8, 9, 2), 1, 1);
        p.restore();
        return;
    }
    // Pressed in: the head from above on its shadow.
    p.setPen(Qt::NoPen);
    // A translucent black disc, 2 units right of the head and 3 below it. The head painted over it
    // leaves just the rim showing as a shadow.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QRectF(4.5, 5.5, 10, 10));
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(head);
    p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
    p.setBrush(shine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4.5, 4.5, 3.5, 3));
}

void help(QPainter& p) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(50, 110, 200));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // The size is in grid units and grows with the painter's scale: 11 becomes 22 pixels in a
    // 32-pixel icon.
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    // The box is 0.4 higher than the disc, which sets the question mark 0.2 below the disc's
    // centre.
    p.drawText(QRectF(1.5, 1.5, 13, 13.4), Qt::AlignCenter, QStringLiteral("?"));
}

// Hide the tool bar: the bar with an arrow going down out of sight.
void hideBar(QPainter& p) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(1.5, 1.5, 13, 2.5));
    p.setBrush(QColor(230, 232, 238));
    p.drawRect(QRectF(1.5, 4, 13, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 200));
    DrawTriangle(p, {4.5, 9.5}, {11.5, 9.5}, {8, 14.5});
}

// An alarm clock struck through: alarms stop with the program.
void silentClock(QPainter& p) {
    p.setPen(QPen(kInk, 0.7));
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QRectF(1, 1.5, 5, 4.5));
    p.drawEllipse(QRectF(10, 1.5, 5, 4.5));
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 1));
    p.drawEllipse(QRectF(2.5, 3, 11, 11));
    p.setPen(QPen(kInk, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8.5), QPointF(8, 5.2));
    p.drawLine(QPointF(8, 8.5), QPointF(10.4, 9.8));
    p.drawLine(QPointF(4.5, 13.2), QPointF(3.5, 15));
    p.drawLine(QPointF(11.5, 13.2), QPointF(12.5, 15));
    p.setPen(QPen(QColor(210, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Without this the ring would be filled with the white set for the clock face and hide the
    // clock.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.2, 1.7, 13.6, 13.6));
    p.drawLine(QPointF(3.2, 3.7), QPointF(12.8, 13.3));
}

// Takes 1 to 13 and paints nothing for other numbers. Most cases borrow a menu picture, so a
// button and its menu entry look alike: 4 and menu index 1 both show the person with a plus.
void paintToolbar(QPainter& p, int i) {
    switch (i) {
    case 1: pin(p, false); break;
    case 2: pin(p, true); break;
    case 3: paintGlobal(p, 10); break; // open the contact book
    case 4: paintGlobal(p, 1); break;  // new contact
    case 5: paintGlobal(p, 5); break;  // today's schedule and tasks
    case 6: paintGlobal(p, 2); break;  // new schedule item
    case 7: paintGlobal(p, 6); break;  // Deskslips
    case 8: paintGlobal(p, 3); break;  // new Deskslip
    case 9: paintGlobal(p, 4); break;  // calendar
    case 10: paintGlobal(p, 7); break; // tools
    case 11: help(p); break;
    case 12: paintGlobal(p, 8); break; // search
    case 13: hideBar(p); break;
    default: break;
    }
}

} // namespace

QIcon AppIcon() {
    return PaintedIcon([](QPainter& p) {
        // A kestrel's head over a dial: the organiser that keeps the time.
        p.setPen(Qt::NoPen);
        // The cream disc painted over this one leaves a ring 2 units wide, from 0.5 to 2.5 at the
        // left edge.
        p.setBrush(QColor(196, 98, 36));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(QColor(255, 244, 226));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(40, 44, 52), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.3));
        p.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 44, 52));
        // Starts inside the ring and runs to x 15.5, so the beak sits on the upper right rim.
        DrawTriangle(p, {11.5, 2.2}, {15.5, 4.2}, {12.6, 5.4});
    });
}

QIcon Close() {
    return PaintedIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 50, 50));
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
}

QIcon GlobalMenuIcon(int index) {
    // The index is captured by value, because the picture is painted long after this call has
    // returned.
    return PaintedIcon([index](QPainter& p) { paintGlobal(p, index); });
}

QIcon ToolbarPicture(int index) {
    return PaintedIcon([index](QPainter& p) { paintToolbar(p, index); });
}

QIcon ExitPicture() {
    return PaintedIcon(silentClock);
}

void PaintBarTitle(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The picture is a square with 2 units free above and below. For a strip 24 high it is 20 wide
    // and starts 3 from the left, and the text starts at 28, which leaves a gap of 5.
    const qreal side = r.height() - 4;
    // QIcon::paint takes whole pixels, so the square is rounded outward.
    AppIcon().paint(&p, QRectF(r.left() + 3, r.top() + 2, side, side).toAlignedRect());
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setItalic(true);
    // At a height of 24 this gives 14; the lower bound of 8 applies to strips too low for readable
    // text.
    f.setPixelSize(qMax(8, qRound(r.height() * 0.58)));
    p.setFont(f);
    const QRectF text(r.left() + side + 8, r.top(), r.width() - side - 8, r.height());
    p.setPen(QColor(240, 150, 70));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrelday"));
    p.restore();
}

void PaintGlobe(QPainter& p, const QRectF& r) {
    const qreal w = r.width();
    // The gradient's centre lies up and to the left of the middle, which puts the highlight there
    // and makes the disc look round. Offsets and pen widths follow the width, so r should be about
    // square.
    QRadialGradient grad(r.center() - QPointF(w * 0.16, w * 0.18), w * 0.69);
    grad.setColorAt(0, QColor(125, 192, 255));
    grad.setColorAt(1, QColor(22, 82, 170));
    p.setPen(QPen(QColor(15, 55, 120), 0.6 + w * 0.025));
    p.setBrush(grad);
    p.drawEllipse(r);
    // The meridian is outlined only; a filled one would repaint the middle with the gradient.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(222, 240, 255, 205), 0.4 + w * 0.021));
    // Taking 28% off each side leaves an ellipse 44% as wide as the globe, at full height.
    p.drawEllipse(r.adjusted(w * 0.28, 0, -w * 0.28, 0));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

// Sets no scale of its own, so a caller outside the icons must first map the 16-unit box to its
// target.
void PaintCalendar(QPainter& p) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.2, 1.2);
    p.setBrush(QColor(200, 50, 50));
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Six day squares, at x 3.5, 6.8 and 10.1 and y 7.8 and 11. The last ends at (12.1, 13),
    // inside the page.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(3.5 + c * 3.3, 7.8 + r * 3.2, 2, 2));
}

} // namespace kd::pictures
