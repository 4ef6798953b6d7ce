#include "windows.h"

#include "option_bar.h"
#include "schedule/item_editor.h"
#include "shell.h"
#include "window_names.h"

namespace kd {

void RegisterWindows(Shell& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::OptionBar, [&shell] { return new frmOptionBar(shell); });
    RegisterEditorWindows(shell); // the item editor and its alarm set-up dialog
}

} // namespace kd
