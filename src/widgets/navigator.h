#pragma once

#include "store/app_state.h"

#include <string>

namespace kd {

class WindowRegistry;

// What a window may ask of the running program: the shared values, the
// windows, and the operations by which one window opens another. The shell
// implements it; windows hold a Navigator& and never see the shell.
class Navigator {
public:
    virtual ~Navigator() = default;

    virtual AppState& state() = 0;
    virtual WindowRegistry& windows() = 0;

    // Today's date key from the program's clock.
    static std::string TodayKey();

    virtual void OpenTodaysSchedule() = 0;
    virtual void NewScheduleItem() = 0;
    virtual void NewContact() = 0;
    virtual void OpenGlobalTools() = 0;
    virtual void AskExit() = 0;
    virtual void NewDeskslip() = 0;
    virtual void OpenSearch(int area) = 0;
    virtual void ShowToolbar() = 0;
    virtual void ViewCalendar() = 0;
    virtual void ViewContacts() = 0;
    virtual void ViewDeskslips() = 0;
    // The splash as About box, or the start-up splash while it is up.
    virtual void ShowAbout() = 0;
};

} // namespace kd
