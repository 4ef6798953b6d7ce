#pragma once

namespace kd {

class Shell;
struct DateTime;

// One tick of the alarm clock (the tool bar window's Timer1) at the time now.
// Returns the interval in milliseconds until the next tick.
int RunAlarmClockTick(Shell& shell, const DateTime& now);
int RunAlarmClockTick(Shell& shell);

} // namespace kd
