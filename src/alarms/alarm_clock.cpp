#include "alarms_entry.h"

#include "alarm_due.h"
#include "platform/services.h"
#include "reminder_window.h"
#include "store/dates.h"
#include "widgets/navigator.h"

namespace kd {

int RunAlarmClockTick(Navigator& shell) {
    return RunAlarmClockTick(shell, clock().now());
}

int RunAlarmClockTick(Navigator& shell, const DateTime& now) {
    const AlarmTick tick = PlanAlarmClockTick(shell.state(), now);
    // One sound for the tick, the last due one's: a newer sound would replace
    // an older one anyway, and alarms caught up after a sleep ring once.
    const DueAlarm* ringing = nullptr;
    for (const DueAlarm& a : tick.alarms)
        if (a.sound) ringing = &a;
    QString soundProblem;
    if (ringing && services().sound &&
        !services().sound->play(QString::fromStdString(ringing->soundFile.string()))) {
        soundProblem = QStringLiteral("The alarm sound could not be played: this computer has "
                                      "no sound output (is the sound server running?).");
        // Told once in the log; each reminder of such a tick says it too.
        if (!shell.state().AlarmSoundFailureLogged)
            qWarning("kestrelday: %s", qPrintable(soundProblem));
        shell.state().AlarmSoundFailureLogged = true;
    }
    // The windows in time order; none waits for another.
    for (const DueAlarm& a : tick.alarms) {
        if (!a.message) continue;
        frmReminder* r = OpenReminder(shell, a.reminder);
        if (a.sound && !soundProblem.isEmpty()) r->setSoundProblem(soundProblem);
    }
    return tick.intervalMs;
}

} // namespace kd
