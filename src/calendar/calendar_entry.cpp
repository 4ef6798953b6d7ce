#include "calendar_entry.h"

#include "frm_appointments.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <memory>

namespace kd {

void RegisterCalendarWindows(Navigator& shell) {
    // The month shown and the saved colours outlive the window for the run.
    auto memory = std::make_shared<CalendarMemory>();
    shell.windows().registerSingle(
        win::Calendar, [&shell, memory] { return new frmAppointments(shell, *memory); });
}

} // namespace kd
