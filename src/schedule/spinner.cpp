#include "spinner.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace kd {

Spinner::Spinner(int minimum, int maximum, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(maximum), value_(minimum) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::TabFocus);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(accessibleName + QStringLiteral(" up"));
    down_->setAccessibleName(accessibleName + QStringLiteral(" down"));
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    connect(up_, &QToolButton::clicked, this, &Spinner::stepUp);
    connect(down_, &QToolButton::clicked, this, &Spinner::stepDown);
}

void Spinner::setValue(int v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    emit valueChanged(value_);
}

void Spinner::setValueQuietly(int v) {
    value_ = std::clamp(v, min_, max_);
}

bool Spinner::handleKey(int key) {
    if (!isEnabled()) return false;
    switch (key) {
    case Qt::Key_Up: stepUp(); return true;
    case Qt::Key_Down: stepDown(); return true;
    case Qt::Key_PageUp: setValue(value_ + 10); return true;
    case Qt::Key_PageDown: setValue(value_ - 10); return true;
    default: return false;
    }
}

void Spinner::keyPressEvent(QKeyEvent* e) {
    if (!handleKey(e->key())) QWidget::keyPressEvent(e);
}

void Spinner::wheelEvent(QWheelEvent* e) {
    if (!isEnabled()) return;
    const int dy = e->angleDelta().y();
    if (dy > 0) stepUp();
    if (dy < 0) stepDown();
    e->accept();
}

void Spinner::resizeEvent(QResizeEvent*) {
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

} // namespace kd
