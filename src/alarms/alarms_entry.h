#pragma once

// The alarms area as other areas and the shell see it: the one header of this
// folder they may include. The reminders it opens are made per due alarm, with
// that alarm's data, so it registers no window by name.
namespace kd {

struct AppState;
class Navigator;

// Rewrites today's alarm list from today's month file and the recurring file,
// fills the 15 alarm slots and names today's month file. Failures are silent:
// the slots always describe the list as it is on disk.
void BuildAlarmList(AppState& state);

// One tick of the alarm clock (the tool bar window's Timer1): sounds and opens
// the reminders of the alarms now due. Returns the interval in milliseconds
// until the next tick.
int RunAlarmClockTick(Navigator& shell);

} // namespace kd
