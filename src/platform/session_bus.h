#pragma once

#include <optional>
#include <string>

namespace kd {

// Without a session bus, Qt's first use of one (the accessibility bridge, the
// tray icon's status notifier, the menu bar's global menu) makes libdbus run
// `dbus-launch --autolaunch`, which leaves a dbus-daemon behind after the
// program ends. Pointing the bus address at nothing instead makes those uses
// fail at once; Qt then falls back to the plain tray icon and menu bar.

// The address to set, given the environment's DBUS_SESSION_BUS_ADDRESS and
// XDG_RUNTIME_DIR (nullptr when unset); nothing when a bus may exist.
std::optional<std::string> NoSessionBusAddress(const char* busAddress, const char* runtimeDir);

// Applies it to this process; call before the QApplication is made.
void PreventSessionBusAutolaunch();

} // namespace kd
