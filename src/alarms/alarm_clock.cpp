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
    for (const DueAlarm& a : tick.alarms) {
        // A newer sound replaces one still playing; the window does not wait.
        if (a.sound && services().sound)
            services().sound->play(QString::fromStdString(a.soundFile.string()));
        if (a.message) OpenReminder(shell, a.reminder);
    }
    return tick.intervalMs;
}

} // namespace kd
