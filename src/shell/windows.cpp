#include "windows.h"

#include "calendar/calendar_entry.h"
#include "contacts/contacts_entry.h"
#include "deskslips/deskslips_entry.h"
#include "exchange/exchange_entry.h"
#include "exit_window.h"
#include "option_bar.h"
#include "schedule/schedule_entry.h"
#include "search/search_entry.h"
#include "shell.h"
#include "tools/tools_entry.h"
#include "widgets/window_names.h"

namespace kd {

// The one place every window of the program is named: the shell's own, then
// each area's through its entry header.
void RegisterWindows(Shell& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::OptionBar, [&shell] { return new frmOptionBar(shell); });
    w.registerSingle(win::Exit, [&shell] { return new frmExit(shell); });
    RegisterScheduleWindows(shell);
    RegisterCalendarWindows(shell);
    RegisterContactsWindows(shell);
    RegisterDeskslipsWindows(shell);
    RegisterSearchWindows(shell);
    RegisterToolsWindows(shell);
    RegisterExchangeWindows(shell);
}

} // namespace kd
