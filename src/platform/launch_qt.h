#pragma once

#include "services.h"

namespace kd {

// The system's opener: xdg-open, whose exit status tells whether anything
// took the target; Qt's own opener where there is no xdg-open.
LaunchService& SystemLauncher();

} // namespace kd
