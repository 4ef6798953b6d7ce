#pragma once

#include "widgets/navigator.h"
#include "widgets/window_registry.h"

#include <QObject>
#include <QPointer>

namespace kd {

// The running program: owns the shared values and the windows, and carries
// out the operations by which any window opens another.
class Shell : public QObject, public Navigator {
    Q_OBJECT
public:
    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;

    AppState& state() override { return state_; }
    WindowRegistry& windows() override { return windows_; }

    void OpenTodaysSchedule() override;
    void NewScheduleItem() override;
    void NewContact() override;
    void OpenGlobalTools() override;
    void AskExit() override;
    void NewDeskslip() override;
    void OpenSearch(int area) override;
    void ShowToolbar() override;
    void ViewCalendar() override;
    void ViewContacts() override;
    void ViewDeskslips() override;
    void ShowAbout() override;

    // Shows the start-up splash (no close picture); it lives until closed.
    QWidget* ShowStartupSplash();
    QWidget* splash() const { return splash_.data(); }

private:
    QPointer<QWidget> splash_;
    AppState state_;
    WindowRegistry windows_;
};

} // namespace kd
