#pragma once

#include <functional>

namespace kd {

// Ends the process at once: no window runs its closing code and nothing more
// is saved. Output still buffered is flushed first.
[[noreturn]] void EndProcessNow(int code);

using ProcessEnder = std::function<void(int code)>;
// What EndProcess does; tests put an observer in its place.
void EndProcess(int code = 0);
// Installs e (an empty one restores the real ender); returns the previous one.
ProcessEnder SetProcessEnder(ProcessEnder e);

} // namespace kd
