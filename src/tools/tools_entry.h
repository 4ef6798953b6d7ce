#pragma once

namespace kd {

class Shell;

// Registers the global tools window with the shell's window registry.
void RegisterToolsWindows(Shell& shell);

} // namespace kd
