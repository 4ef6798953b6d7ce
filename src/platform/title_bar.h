#pragma once

class QWidget;

namespace kd {

// Asks the window manager for a title bar with the caption and no buttons:
// no system menu, minimise, maximise or close, and no resizing. Qt alone asks
// only through the Motif "functions" hint, which many managers ignore for the
// buttons; this sets the Motif decorations too, every time the window is
// shown. A manager that still shows a close button sends a close request the
// window handles as before. Nothing happens on other window systems.
void AskForNoTitleBarButtons(QWidget* window);

} // namespace kd
