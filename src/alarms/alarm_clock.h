#pragma once

namespace kd {

class Shell;

// One tick of the alarm clock (the tool bar window's Timer1). Returns the
// interval in milliseconds until the next tick.
int RunAlarmClockTick(Shell& shell);

} // namespace kd
