// Without a notification area the tool bar is the way back into the program:
// "Hide Toolbar" never leaves the running program without a window.
#include "fake_windows.h"
#include "shell/option_bar.h"
#include "shell/shell_test_support.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kd::test {
namespace {

// Puts the real tool bar among fake windows, so that hiding the bar and closing the others can be
// tried in any order.
class NoTray : public GuiTest {
protected:
    NoTray() : fakes(shell()) {
        // The fakes have already registered this name; registering again puts the real bar in its
        // place. It has to come before instanceAs, which makes the window.
        shell().windows().registerSingle(win::OptionBar,
                                         [this] { return new frmOptionBar(shell()); });
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
        bar->show();
    }
    // This body runs before the members are destroyed, so the windows go while the fakes their
    // factories point to still exist.
    ~NoTray() override { shell().windows().clear(); }
    // "button" clicks button 12, any other word triggers the menu item. Events are processed so
    // that the outcome has settled before the caller looks.
    void hideWith(const char* how) {
        if (std::string(how) == "button")
            QTest::mouseClick(bar->button(12), Qt::LeftButton);
        else
            bar->findChild<QAction*>("mnuHideToolbar")->trigger();
        processEvents();
    }
    // Popups and tool tips are left out, since neither is a window the user could go on working
    // in.
    bool anyWindowShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip)
                return true;
        return false;
    }

    FakeWindows fakes;
    frmOptionBar* bar = nullptr;
};

TEST_F(NoTray, HidingTheOnlyWindowIsRefusedWithAReason) {
    TrayAvailability none(false);
    for (const char* how : {"button", "menu"}) {
        // Emptied on each pass, so a size of 1 means that this way of hiding gave its own message.
        rec.messages.shown.clear();
        hideWith(how);
        EXPECT_TRUE(bar->isVisible()) << how;
        ASSERT_EQ(rec.messages.shown.size(), 1u) << how;
        EXPECT_TRUE(rec.messages.shown[0].text.contains("no notification area"));
        EXPECT_TRUE(rec.messages.shown[0].text.contains("Exit Kestrelday"));
    }
}

TEST_F(NoTray, TheBarHidesBesideAnotherWindowAndComesBackWhenTheLastOneGoes) {
    TrayAvailability none(false);
    QWidget* schedule = shell().windows().show(win::Schedule);
    // With two windows open, closing the first shows that the bar waits for the last one.
    QWidget* calendar = shell().windows().show(win::Calendar);
    hideWith("button");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(rec.messages.shown.empty());

    schedule->close();
    processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the calendar is still there";
    // Hidden, not closed: a window that is merely out of sight counts as gone too.
    calendar->hide();
    processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(anyWindowShown());

    // A per-request window (a search) counts too, and its close brings the bar.
    QWidget* search = shell().windows().openNew(win::Search);
    hideWith("menu");
    EXPECT_FALSE(bar->isVisible());
    search->close();
    processEvents();
    EXPECT_TRUE(bar->isVisible());
}

// The counterpart: with a tray, the last window may go without bringing the bar back or giving a
// message.
TEST_F(NoTray, WithATrayTheBarHidesAndStaysHidden) {
    TrayAvailability tray(true);
    QWidget* schedule = shell().windows().show(win::Schedule);
    hideWith("button");
    EXPECT_FALSE(bar->isVisible());
    schedule->close();
    processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the tray icon is the way back";
    EXPECT_TRUE(rec.messages.shown.empty());
}

} // namespace
} // namespace kd::test
