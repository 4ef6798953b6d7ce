#pragma once

namespace kd {

class Shell;

// Tells the registry how to make every window of the program.
void RegisterWindows(Shell& shell);

} // namespace kd
