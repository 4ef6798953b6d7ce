#pragma once

#include "services.h"

namespace kd {

// Ends the process at once: no window runs its closing code and nothing more
// is saved. Output still buffered is flushed first.
[[noreturn]] void EndProcessNow(int code);

// Ends the process through services().processEnd, which tests replace by
// a recorder; without one installed it ends now.
void EndProcess(int code = 0);
// The service that ends the process now.
ProcessEndService& SystemProcessEnd();

} // namespace kd
