#include "tools/tools_entry.h"

#include "frm_global_tools.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

namespace kd {

void RegisterToolsWindows(Navigator& shell) {
    shell.windows().registerSingle(win::GlobalTools, [&shell] {
        auto* w = new frmGlobalTools(shell.state().ProgramFolder);
        // Made afresh for every opening: it reads the settings file then, and
        // an earlier "Apply" leaves no disabled "Cancel" behind.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

} // namespace kd
