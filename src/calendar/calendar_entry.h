#pragma once

namespace kd {

class Navigator;

// The Appointment Calendar's way in for the rest of the program: its window
// (frmAppointments, a single instance) is registered here and then shown
// through the shell's "view calendar" command.
void RegisterCalendarWindows(Navigator& shell);

} // namespace kd
