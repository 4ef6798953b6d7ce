/*
 * Registers a factory that makes each frmSearch; it holds shell by reference, so shell must
 * outlive it.
 */
#include "search_entry.h"

#include "frm_search.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

namespace kd {

void RegisterSearchWindows(Navigator& shell) {
    shell.windows().registerPerRequest(win::Search, [&shell] { return new frmSearch(shell); });
}

} // namespace kd
