/*
 * Checks the contract of the shell's window registry: which windows it creates, which it reuses
 * and when it lets them go. Single windows are looked up by name and come back as the same object
 * until they are destroyed, while per-request windows are new on each call and are tracked in a
 * list. The tests register fakes or a small counting widget as factories, then drive show, close
 * and clear. Events are pumped wherever Qt delivers a deletion or an activation later.
 */
#include "fake_windows.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace kd::test {
namespace {

class Registry : public GuiTest {};

TEST_F(Registry, TheSharedOpenOperationsDoNothingForAWindowThatDoesNotExistYet) {
    Shell& s = shell(); // nothing registered
    s.OpenTodaysSchedule();
    s.NewScheduleItem();
    s.NewContact();
    s.OpenGlobalTools();
    s.AskExit();
    s.NewDeskslip();
    s.OpenSearch(5);
    s.ShowToolbar();
    s.ViewCalendar();
    s.ViewContacts();
    s.ViewDeskslips();
    processEvents();
    for (const QString& n : FakeWindows::singleNames())
        EXPECT_FALSE(s.windows().existing(n));
    EXPECT_TRUE(s.windows().openPerRequest().isEmpty());
    // The values are set all the same, ready for when the window exists.
    EXPECT_EQ(state().NewItemRequested, 1);
    EXPECT_EQ(state().NewContactRequested, 1);
    EXPECT_EQ(state().SearchArea, 5);
    EXPECT_EQ(state().SelectedDate, DateKey(clock().today()));
}

TEST_F(Registry, ASingleWindowIsMadeOnFirstShowAndBroughtUpAfterwards) {
    FakeWindows fakes(shell());
    WindowRegistry& r = shell().windows();
    EXPECT_FALSE(r.existing(win::Calendar));
    QWidget* first = r.show(win::Calendar);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->hide();
    EXPECT_EQ(r.show(win::Calendar), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(r.instance(win::Calendar), first);
    // Two show() calls and one instance() call have run by now, yet the factory ran once.
    EXPECT_EQ(fakes.made(win::Calendar), 1);
    EXPECT_EQ(r.existing(win::Calendar), first);
    EXPECT_FALSE(r.show(QStringLiteral("frmNoSuchWindow")));

    // Closed and gone: the next show makes a fresh one.
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->close();
    // Qt defers a delete-on-close to the event loop, so existing() can come back null only after
    // events have run.
    processEvents();
    EXPECT_FALSE(r.existing(win::Calendar));
    QWidget* second = r.show(win::Calendar);
    ASSERT_TRUE(second);
    // The count proves a new window was made; comparing pointers would not, since the freed
    // address may be used again.
    EXPECT_EQ(fakes.made(win::Calendar), 2);
}

TEST_F(Registry, APerRequestWindowIsNewEachTimeAndDeletedWhenClosed) {
    FakeWindows fakes(shell());
    WindowRegistry& r = shell().windows();
    // QPointer turns null when its widget is destroyed, so the later checks never touch freed
    // memory.
    QPointer<QWidget> a = r.openNew(win::DesktopNote);
    QPointer<QWidget> b = r.openNew(win::DesktopNote);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.data(), b.data());
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_EQ(r.openPerRequest().size(), 2);
    EXPECT_FALSE(r.openNew(win::Calendar)) << "a single window is not made per request";

    a->close();
    processEvents();
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(r.openPerRequest(), QList<QWidget*>{b.data()});
    // Closing a single window hides it but keeps it.
    QPointer<QWidget> cal = r.show(win::Calendar);
    cal->close();
    processEvents();
    EXPECT_TRUE(cal);
    // Clearing deletes whatever is left.
    r.clear();
    // No events run after clear(), so these checks require it to delete at once.
    EXPECT_FALSE(b);
    EXPECT_FALSE(cal);
}

// Counts the ShownWhileActive notices it is sent.
class NoticeCounter final : public QWidget {
public:
    int notices = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == ShownWhileActiveEvent()) ++notices;
        return QWidget::event(e);
    }
};

TEST_F(Registry, AWindowShownWhileItIsActiveIsToldSoInsteadOfAnActivation) {
    WindowRegistry& r = shell().windows();
    NoticeCounter* w = nullptr;
    // The factory writes to the local w by reference: w stays null until the first show(), and the
    // factory must not run after this test ends.
    r.registerSingle(win::Calendar, [&w] { return w = new NoticeCounter; });
    QWidget other;
    r.show(win::Calendar);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->notices, 0) << "the first show activates it";

    r.show(win::Calendar);
    processEvents();
    EXPECT_EQ(w->notices, 1);

    // Moving activation to another window makes the next show() a real activation, so the count
    // stays at 1.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    r.show(win::Calendar);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->notices, 1) << "brought to the front, it is activated";
    w->hide();
    r.show(win::Calendar);
    processEvents();
    EXPECT_EQ(w->notices, 1) << "a hidden window is not active";
    r.clear();
}

} // namespace
} // namespace kd::test
