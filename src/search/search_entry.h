#pragma once

namespace kd {

class Navigator;

// The search as the shell sees it: the one header of this folder others may
// include. Every search command makes a new search window (frmSearch).
void RegisterSearchWindows(Navigator& shell);

} // namespace kd
