#include "calendar_entry.h"

#include "frm_appointments.h"
#include "shell/shell.h"
#include "shell/window_names.h"

#include <memory>

namespace kd {

void RegisterCalendarWindows(Shell& shell) {
    // The month shown and the saved colours outlive the window for the run.
    auto memory = std::make_shared<CalendarMemory>();
    shell.windows().registerSingle(
        win::Calendar, [&shell, memory] { return new frmAppointments(shell, *memory); });
}

} // namespace kd
