#pragma once

#include "app_state.h"
#include "window_registry.h"

#include <QObject>
#include <QPointer>

namespace kd {

// The running program: the shared values, the windows, and the operations by
// which any window opens another.
class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;

    AppState& state() { return state_; }
    WindowRegistry& windows() { return windows_; }

    // Today's date key from the program's clock.
    static std::string TodayKey();

    void OpenTodaysSchedule();
    void NewScheduleItem();
    void NewContact();
    void OpenGlobalTools();
    void AskExit();
    void NewDeskslip();
    void OpenSearch(int area);
    void ShowToolbar();
    void ViewCalendar();
    void ViewContacts();
    void ViewDeskslips();
    // The splash as About box, or the start-up splash while it is up.
    void ShowAbout();

    // Shows the start-up splash (no close picture); it lives until closed.
    QWidget* ShowStartupSplash();
    QWidget* splash() const { return splash_.data(); }

private:
    QPointer<QWidget> splash_;
    AppState state_;
    WindowRegistry windows_;
};

} // namespace kd
