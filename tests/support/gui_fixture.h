#pragma once

#include "shell/shell.h"
#include "support/recording.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kd::test {

// A window test: a fresh program folder made current, the fake clock, the
// recording services, and a Shell whose program folder is the temp folder.
class GuiTest : public ::testing::Test {
protected:
    GuiTest();
    ~GuiTest() override;

    Shell& shell() { return *shell_; }
    AppState& state() { return shell_->state(); }
    FakeClock& clock() { return folder_.clock(); }
    const std::filesystem::path& folder() const { return folder_.path(); }

    TempProgramFolder folder_;
    RecordingServices rec;
    // Window tests run on a desktop with a tray unless they say otherwise.
    std::optional<bool> trayBefore_;
    std::unique_ptr<Shell> shell_;
};

// Runs pending events (deferred deletes included).
void processEvents(int times = 3);

} // namespace kd::test
