/*
 * Subscribes to logind's PrepareForSleep on the given bus and passes on its waking half as woke().
 * On an unconnected bus watching() stays false.
 */
#include "sleep_watch.h"

namespace kd {

SleepWatch::SleepWatch(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
    if (!bus.isConnected()) return;
    // Only the owner of logind's name is heard.
    watching_ = QDBusConnection(bus).connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

SleepWatch* SleepWatch::OfTheSystem(QObject* parent) {
    return new SleepWatch(QDBusConnection::systemBus(), parent);
}

void SleepWatch::prepareForSleep(bool starting) {
    // The argument is true before the suspend and false after it.
    if (!starting) emit woke();
}

} // namespace kd
