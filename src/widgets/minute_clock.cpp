#include "minute_clock.h"

#include <QTimer>

namespace kd {

int MillisecondsToNextMinute(const DateTime& t) {
    return (60 - t.second % 60) * 1000;
}

QTimer* StartMinuteClock(QObject* owner, std::function<void()> show, const QString& name) {
    auto* timer = new QTimer(owner);
    if (!name.isEmpty()) timer->setObjectName(name);
    timer->setSingleShot(true);
    // A coarse timer may come seconds late; a precise one costs no more wakeups.
    timer->setTimerType(Qt::PreciseTimer);
    const auto arm = [timer] { timer->start(MillisecondsToNextMinute(clock().now())); };
    QObject::connect(timer, &QTimer::timeout, owner, [show, arm] {
        show();
        arm();
    });
    show();
    arm();
    return timer;
}

} // namespace kd
