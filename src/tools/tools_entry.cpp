#include "tools_entry.h"

#include "frm_global_tools.h"
#include "shell/shell.h"
#include "shell/window_names.h"

namespace kd {

void RegisterToolsWindows(Shell& shell) {
    shell.windows().registerSingle(
        win::GlobalTools, [&shell] { return new frmGlobalTools(shell.state().ProgramFolder); });
}

} // namespace kd
