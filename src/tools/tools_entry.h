#pragma once

namespace kd {

class Navigator;

// The global tools area as the shell sees it: the one header of this folder
// others may include.

// Tells the registry how to make the global tools window (frmGlobalTools).
void RegisterToolsWindows(Navigator& shell);

} // namespace kd
