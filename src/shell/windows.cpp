#include "windows.h"

#include "calendar/calendar_entry.h"
#include "exit_window.h"
#include "option_bar.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "shell.h"
#include "window_names.h"

namespace kd {

void RegisterWindows(Shell& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::OptionBar, [&shell] { return new frmOptionBar(shell); });
    w.registerSingle(win::Exit, [&shell] { return new frmExit(shell); });
    w.registerSingle(win::Schedule, [&shell] { return new frmToDo(shell); });
    RegisterEditorWindows(shell); // the item editor and its alarm set-up dialog
    RegisterCalendarWindows(shell);
}

} // namespace kd
