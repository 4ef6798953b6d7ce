/*
 * Checks the menu that AddGlobalMenu puts on a menu bar: its items, what they trigger, and how the
 * options given by a window change it. The fixture registers fake windows in the shell, so the
 * effect of a triggered action is read from the make counts, the visible widgets and the shared
 * state. Items are triggered through the action found by object name, without opening the menu.
 */
#include "fake_windows.h"
#include "support/gui_fixture.h"
#include "widgets/global_menu.h"
#include "widgets/pictures.h"
#include "widgets/window_names.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace kd::test {
namespace {

struct Item {
    const char* name; // nullptr: a separator
    const char* caption;
    // Index for pictures::GlobalMenuIcon. Separators hold -1, which is skipped before it could be
    // used.
    int picture;
};

const Item kItems[] = {
    {"mnuGlShowToolbar", "   Show Desktop Toolbar", 0},
    {nullptr, nullptr, -1},
    {"mnuGlNewContact", "   Add a NEW Contact", 1},
    {"mnuGlNewScheduleItem", "   Add a NEW Schedule Item", 2},
    {"mnuGlNewDeskslip", "   Add a NEW Deskslip", 3},
    {nullptr, nullptr, -1},
    {"mnuGlViewContacts", "   View Contacts", 10},
    {"mnuGlViewCalendar", "   View Calendar", 4},
    {"mnuGlViewSchedule", "   View Schedule && Tasks", 5},
    {"mnuGlViewDeskslips", "   View Deskslips", 6},
    {nullptr, nullptr, -1},
    {"mnuGlGlobalTools", "   Global Tools && Configuration", 7},
    {nullptr, nullptr, -1},
    {"mnuGlSearch", "   Search", 8},
    {nullptr, nullptr, -1},
    {"mnuGlExitKestrelday", "   Exit Kestrelday", 9},
};

// Brings icons to one size and pixel format, so that comparing two images compares their pixels.
QImage look(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

class GlobalMenu : public GuiTest {
protected:
    GlobalMenu() : fakes(shell()) {}
    QAction* action(QMenu* m, const char* name) {
        return m->findChild<QAction*>(QString::fromLatin1(name));
    }
    FakeWindows fakes;
    QMenuBar bar;
};

TEST_F(GlobalMenu, ItemsInOrderWithCaptionsNamesAndPictures) {
    bar.addMenu(QStringLiteral("Before")); // the global menu is added as the next menu
    // The options are the title, the area given to a search and the window's own command for a new
    // schedule item; left empty, the shared command runs.
    QMenu* m = AddGlobalMenu(&bar, shell(), {QStringLiteral("&Kestrelday"), 2, {}});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->objectName(), QStringLiteral("mnuVQ"));
    EXPECT_EQ(m->title(), QStringLiteral("&Kestrelday"));
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[1]->menu(), m);

    const QList<QAction*> acts = m->actions();
    // Must hold before the loop, which indexes kItems by the number of actions.
    ASSERT_EQ(acts.size(), static_cast<qsizetype>(std::size(kItems)));
    for (qsizetype i = 0; i < acts.size(); ++i) {
        const Item& it = kItems[i];
        SCOPED_TRACE(i);
        if (!it.name) {
            EXPECT_TRUE(acts[i]->isSeparator());
            continue;
        }
        EXPECT_FALSE(acts[i]->isSeparator());
        EXPECT_EQ(acts[i]->objectName().toStdString(), it.name);
        EXPECT_EQ(acts[i]->text().toStdString(), it.caption);
        EXPECT_TRUE(acts[i]->isIconVisibleInMenu());
        EXPECT_EQ(look(acts[i]->icon()), look(pictures::GlobalMenuIcon(it.picture))) << it.name;
    }
    // The pictures differ, so a mixed-up index would show.
    for (int a = 0; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b)
            EXPECT_NE(look(pictures::GlobalMenuIcon(a)), look(pictures::GlobalMenuIcon(b)))
                << a << " " << b;

    // Without options the title is the plain name, with no mnemonic.
    QMenuBar other;
    EXPECT_EQ(AddGlobalMenu(&other, shell())->title(), QStringLiteral("Kestrelday"));
}

TEST_F(GlobalMenu, EachItemRunsItsSharedOperation) {
    QMenu* m = AddGlobalMenu(&bar, shell(), {QStringLiteral("Kestrelday"), 2, {}});
    struct Case {
        const char* item;
        QString window;
    };
    const Case cases[] = {
        {"mnuGlShowToolbar", win::OptionBar},    {"mnuGlNewContact", win::Contacts},
        {"mnuGlNewScheduleItem", win::Schedule}, {"mnuGlNewDeskslip", win::DesktopNote},
        {"mnuGlViewContacts", win::Contacts},    {"mnuGlViewCalendar", win::Calendar},
        {"mnuGlViewSchedule", win::Schedule},    {"mnuGlViewDeskslips", win::Notes},
        {"mnuGlGlobalTools", win::GlobalTools},  {"mnuGlSearch", win::Search},
        {"mnuGlExitKestrelday", win::Exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Contacts and Schedule are each opened by two items. Without the clear, the second of
        // them would find the window already made and the count would not rise.
        shell().windows().clear();
        // An old date shows whether an item moved it. The flags are set back because the case
        // before may have raised them.
        state().SelectedDate = "01-01-1999";
        state().NewItemRequested = state().NewContactRequested = state().SearchArea = 0;
        const int before = fakes.madeInAll();
        QAction* a = action(m, c.item);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_EQ(fakes.madeInAll(), before + 1);
        EXPECT_TRUE(fakes.shown(c.window));

        const std::string item = c.item;
        // Two items jump to the clock's today; the others must leave 01-01-1999 in place. The
        // search area expected below is the 2 given in the options.
        const bool toToday = item == "mnuGlNewScheduleItem" || item == "mnuGlViewSchedule";
        EXPECT_EQ(state().SelectedDate, toToday ? DateKey(clock().today()) : "01-01-1999");
        EXPECT_EQ(state().NewItemRequested, item == "mnuGlNewScheduleItem" ? 1 : 0);
        EXPECT_EQ(state().NewContactRequested, item == "mnuGlNewContact" ? 1 : 0);
        EXPECT_EQ(state().SearchArea, item == "mnuGlSearch" ? 2 : 0);
    }
    processEvents();
}

TEST_F(GlobalMenu, SearchPassesTheWindowsOwnArea) {
    for (int area : {1, 2, 5, 6}) {
        // The area is handed over when the menu is added, so each one needs a menu of its own.
        QMenuBar b;
        QMenu* m = AddGlobalMenu(&b, shell(), {QStringLiteral("Kestrelday"), area, {}});
        action(m, "mnuGlSearch")->trigger();
        EXPECT_EQ(state().SearchArea, area);
    }
    // Every search opens a window of its own.
    EXPECT_EQ(fakes.made(win::Search), 4);
    EXPECT_EQ(shell().windows().openPerRequest().size(), 4);
}

// An own command replaces the shared one entirely: no window is made, no flag is raised and the
// selected date stays.
TEST_F(GlobalMenu, TheScheduleWindowRunsItsOwnNewItemCommand) {
    int own = 0;
    QMenu* m = AddGlobalMenu(&bar, shell(), {QStringLiteral("Kestrelday"), 2, [&own] { ++own; }});
    state().SelectedDate = "05-12-1999";
    action(m, "mnuGlNewScheduleItem")->trigger();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(state().NewItemRequested, 0);
    EXPECT_EQ(state().SelectedDate, "05-12-1999");
    EXPECT_EQ(fakes.madeInAll(), 0);
    // The other items keep the shared commands.
    action(m, "mnuGlViewSchedule")->trigger();
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(fakes.shown(win::Schedule));
}

} // namespace
} // namespace kd::test
