#pragma once

#include "services.h"

#include <functional>

namespace kd {

// Ends the process at once: no window runs its closing code and nothing more
// is saved. Output still buffered is flushed first.
[[noreturn]] void EndProcessNow(int code);

// Ends the process through services().processEnd, which tests replace by
// a recorder; without one installed it ends now. What was given to
// AtCleanEnd is released first.
void EndProcess(int code = 0);
// Something the process holds in the system that outlives it unless given
// back (a lock file, a socket): released by EndProcess, in the order given.
// The number takes it back (the holder went first).
int AtCleanEnd(std::function<void()> release);
void ForgetAtCleanEnd(int id);
// The service that ends the process now.
ProcessEndService& SystemProcessEnd();

} // namespace kd
