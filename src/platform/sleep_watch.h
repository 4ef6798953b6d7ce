#pragma once

#include <QDBusConnection>
#include <QObject>

namespace kd {

// Tells when the machine wakes from a suspend, from logind's PrepareForSleep
// signal on the system bus (org.freedesktop.login1). Timers do not count the
// time asleep, so the alarm clock ticks at once on waking instead of up to a
// minute later. Without logind it stays silent.
class SleepWatch : public QObject {
    Q_OBJECT
public:
    explicit SleepWatch(const QDBusConnection& bus, QObject* parent = nullptr);
    // On the system bus.
    static SleepWatch* OfTheSystem(QObject* parent);
    bool watching() const { return watching_; }

signals:
    void woke();

private slots:
    void prepareForSleep(bool starting);

private:
    bool watching_ = false;
};

} // namespace kd
