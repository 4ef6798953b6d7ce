#pragma once

#include "platform/process_end.h"
#include "platform/tray_icon.h"

#include <vector>

namespace kd::test {

// Records every end of the process instead of ending it.
class ProcessEndRecorder {
public:
    ProcessEndRecorder() {
        previous_ = SetProcessEnder([this](int code) { codes.push_back(code); });
    }
    ~ProcessEndRecorder() { SetProcessEnder(std::move(previous_)); }
    ProcessEndRecorder(const ProcessEndRecorder&) = delete;
    ProcessEndRecorder& operator=(const ProcessEndRecorder&) = delete;
    std::vector<int> codes;

private:
    ProcessEnder previous_;
};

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
