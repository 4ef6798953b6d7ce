#include "alarm_clock.h"

#include "store/dates.h"

namespace kd {

int RunAlarmClockTick(Shell&) { return clock().now().second == 0 ? 60000 : 1000; }

} // namespace kd
