/*
 * Wraps a drawing function in a QIconEngine, so that Qt calls it for each size it needs instead of
 * scaling a stored bitmap. PaintedIcon adapts a stateless picture to the form with a state, and
 * both kinds then run through PaintedEngine::paint.
 */
#include "widgets/painted_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kd {

namespace {

class PaintedEngine final : public QIconEngine {
public:
    explicit PaintedEngine(PaintPictureByState p) : paint_(std::move(p)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the 16-unit box onto rect: at 32 pixels a unit covers two, and a rect that is not
        // square stretches the picture.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled) painter->setOpacity(0.4);
        paint_(*painter, state);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new QPixmap has undefined contents, so it is cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // QIcon clones its engine when a shared copy is changed.
    QIconEngine* clone() const override { return new PaintedEngine(paint_); }

private:
    PaintPictureByState paint_;
};

} // namespace

QIcon PaintedIconByState(PaintPictureByState paint) {
    return QIcon(new PaintedEngine(std::move(paint)));
}

QIcon PaintedIcon(PaintPicture paint) {
    return PaintedIconByState(
        [p = std::move(paint)](QPainter& painter, QIcon::State) { p(painter); });
}

void DrawTriangle(QPainter& p, QPointF a, QPointF b, QPointF c) {
    QPainterPath t;
    t.moveTo(a);
    t.lineTo(b);
    t.lineTo(c);
    t.closeSubpath();
    p.drawPath(t);
}

QPen paint::InkPen(double width) {
    return QPen(paint::kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace kd
