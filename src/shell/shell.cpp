#include "shell.h"

#include "splash.h"
#include "store/dates.h"
#include "widgets/window_names.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kd {

Shell::Shell(QObject* parent) : QObject(parent) {}
Shell::~Shell() {
    windows_.clear();
}

void Shell::OpenTodaysSchedule() {
    state_.SelectedDate = TodayKey();
    windows_.show(win::Schedule);
}

void Shell::NewScheduleItem() {
    state_.NewItemRequested = 1;
    state_.SelectedDate = TodayKey();
    windows_.show(win::Schedule);
}

void Shell::NewContact() {
    state_.NewContactRequested = 1;
    windows_.show(win::Contacts);
}

void Shell::OpenGlobalTools() {
    windows_.show(win::GlobalTools);
}
void Shell::AskExit() {
    windows_.show(win::Exit);
}
void Shell::NewDeskslip() {
    windows_.openNew(win::DesktopNote);
}

void Shell::OpenSearch(int area) {
    state_.SearchArea = area;
    windows_.openNew(win::Search);
}

void Shell::ShowToolbar() {
    windows_.show(win::OptionBar);
}
void Shell::ViewCalendar() {
    windows_.show(win::Calendar);
}
void Shell::ViewContacts() {
    windows_.show(win::Contacts);
}
void Shell::ViewDeskslips() {
    windows_.show(win::Notes);
}

QWidget* Shell::ShowStartupSplash() {
    // main shows it as early as it can, the start-up asks again.
    if (splash_ && splash_->isVisible()) return splash_;
    auto* s = new frmSplash(/*showClose=*/false);
    windows_.adopt(s);
    splash_ = s;
    s->show();
    // On the screen now, while the rest of the start-up runs: the events of
    // showing it, no input and no later start's hand-over yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    return s;
}

void Shell::ShowAbout() {
    // While a splash is up (the start-up one or an earlier About) it is the one
    // shown. One already closed may still wait for its deferred delete.
    if (!splash_ || !splash_->isVisible()) {
        auto* s = new frmSplash(/*showClose=*/true);
        windows_.adopt(s);
        splash_ = s;
    }
    splash_->show();
    splash_->raise();
    splash_->activateWindow();
}

} // namespace kd
