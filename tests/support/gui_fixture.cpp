/*
 * Sets up a Shell on a temporary program folder with the tray reported as present, and takes it
 * down again in a fixed order.
 */
#include "gui_fixture.h"

#include "platform/launch.h"
#include "platform/tray_icon.h"

#include <QCoreApplication>
#include <QEvent>

namespace kd::test {

GuiTest::GuiTest()
    : trayBefore_(TrayIcon::overrideDesktopHasTray(true)), shell_(std::make_unique<Shell>()) {
    AppState& st = shell_->state();
    st.ProgramFolder = folder_.path();
    st.LocalHelpPage = folder_.path() / "vqhelp" / "index.html";
    st.AlarmListPath = folder_.path() / "data" / "today.vqd";
    st.SelectedDate = DateKey(folder_.clock().today());
    SetLocalHelpPage(QString::fromStdString(st.LocalHelpPage.string()));
}

GuiTest::~GuiTest() {
    // The shell goes first, so deletions it deferred can still run while the folder and the tray
    // override are in place.
    shell_.reset();
    processEvents();
    TrayIcon::overrideDesktopHasTray(trayBefore_);
}

void processEvents(int times) {
    for (int i = 0; i < times; ++i) {
        // processEvents alone leaves deferred deletes pending, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace kd::test
