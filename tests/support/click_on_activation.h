#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace kd::test {

// Clicks on the list at one place when the window next becomes active, as
// the click that activates it arrives: after the activation's rebuild, before
// the new rows are drawn.
class ClickOnActivation final : public QObject {
public:
    ClickOnActivation(QWidget* window, QWidget* viewport, QPoint at)
        : viewport_(viewport), at_(at) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && armed_) {
            armed_ = false;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
                        QTest::mousePress(viewport_, b, {}, at_);
                        QTest::mouseRelease(viewport_, b, {}, at_);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* viewport_;
    QPoint at_;
    bool armed_ = true;
};

} // namespace kd::test
