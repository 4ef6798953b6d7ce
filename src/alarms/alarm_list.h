#pragma once

#include "shell/app_state.h"

namespace kd {

// Rewrites today's alarm list and fills the alarm slots. Filled in by the
// alarms work; for now it only names today's month file.
void BuildAlarmList(AppState& state);

} // namespace kd
