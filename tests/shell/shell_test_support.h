#pragma once

#include "platform/tray_icon.h"

#include <vector>

namespace kd::test {

// Decides whether the desktop has a notification area for one test.
class TrayAvailability {
public:
    explicit TrayAvailability(bool has) : previous_(TrayIcon::overrideDesktopHasTray(has)) {}
    ~TrayAvailability() { TrayIcon::overrideDesktopHasTray(previous_); }
    TrayAvailability(const TrayAvailability&) = delete;
    TrayAvailability& operator=(const TrayAvailability&) = delete;

private:
    std::optional<bool> previous_;
};

} // namespace kd::test
