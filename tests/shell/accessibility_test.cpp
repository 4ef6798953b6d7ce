// What a screen reader is given, read through Qt's accessibility interfaces
// (QAccessibleInterface: what the AT-SPI bridge hands on to the
// accessibility bus): the status panels' texts, the editor's spin buttons and
// title, and a name on every frame, heading, status bar and tool bar.
#include "alarms/alarm_due.h"
#include "alarms/reminder_window.h"
#include "schedule/editor_fixture.h"
#include "schedule/frm_todo.h"
#include "shell/windows.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>

#include <functional>
#include <set>

using namespace kd;
using namespace kd::test;

namespace {

// Returns what Qt holds for the object; Qt caches and owns the interface, so no caller deletes it.
QAccessibleInterface* of(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}
// The object must exist and have an interface, because the result is used without a null test.
QString nameOf(QObject* o) {
    return of(o)->text(QAccessible::Name);
}

// Every node under a window, with the walk's depth bounded.
void walk(QAccessibleInterface* a, const std::function<void(QAccessibleInterface*)>& visit,
          int depth = 0) {
    // The root is depth 0, so nodes down to depth 40 are visited. The bound ends the recursion
    // even if a child were to lead back to an ancestor, and a null child ends its branch.
    if (!a || depth > 40) return;
    visit(a);
    for (int i = 0; i < a->childCount(); ++i)
        walk(a->child(i), visit, depth + 1);
}

class Accessibility : public EditorTest {
protected:
    // The clock is set before any window is registered, so a window built later already finds 9:05
    // AM on 12/21/2026.
    Accessibility() {
        clock().set({{2026, 12, 21}, 9, 5, 0});
        RegisterWindows(shell());
    }
    // The windows go while the base fixture is still whole, since a derived destructor runs before
    // the base's.
    ~Accessibility() override { shell().windows().clear(); }
};

} // namespace

TEST_F(Accessibility, StatusPanelsSayWhatTheyShow) {
    auto* schedule = shell().windows().instanceAs<frmToDo>(win::Schedule);
    schedule->show();
    // The panels are refreshed by a direct call, so the test waits for no timer. After the clock
    // is moved to 14:30 the same call must turn the name into the 12-hour "2:30 PM".
    schedule->UpdateStatusClock();
    EXPECT_EQ(nameOf(schedule->findChild<QLabel*>("sbDate")), "Date: 12/21/2026");
    EXPECT_EQ(nameOf(schedule->findChild<QLabel*>("sbTime")), "Time: 9:05 AM");
    clock().set({{2026, 12, 21}, 14, 30, 0});
    schedule->UpdateStatusClock();
    EXPECT_EQ(nameOf(schedule->findChild<QLabel*>("sbTime")), "Time: 2:30 PM");

    ReminderData data;
    // The reminder opens after the clock was moved, so its own clock panel must say 2:30 PM and
    // not 9:05 AM.
    data.key = "1/" + std::string(25, ' ');
    frmReminder* r = OpenReminder(shell(), data);
    EXPECT_EQ(nameOf(r->findChild<QLabel*>("StatusBar1.Clock")), "Clock: 2:30 PM");
}

TEST_F(Accessibility, TheEditorsSixSpinnersAreSpinButtonsWithValueAndActions) {
    newItem(9);
    const QList<Spinner*> spinners = editor()->findChildren<Spinner*>();
    // Stops here on a wrong count; with an empty list the loop below would pass without checking
    // anything.
    ASSERT_EQ(spinners.size(), 6);
    for (Spinner* s : spinners) {
        SCOPED_TRACE(s->objectName().toStdString());
        QAccessibleInterface* a = of(s);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::SpinBox);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
        QAccessibleValueInterface* v = a->valueInterface();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->currentValue().toInt(), s->value());
        EXPECT_EQ(v->minimumValue().toInt(), s->minimum());
        EXPECT_EQ(v->maximumValue().toInt(), s->maximum());
        EXPECT_EQ(a->text(QAccessible::Value), QString::number(s->value()));
        QAccessibleActionInterface* act = a->actionInterface();
        ASSERT_NE(act, nullptr);
        const QStringList names = act->actionNames();
        ASSERT_TRUE(names.contains(QAccessibleActionInterface::increaseAction()));
        ASSERT_TRUE(names.contains(QAccessibleActionInterface::decreaseAction()));
        // Starting at the minimum makes both results known: one increase gives minimum + 1, or the
        // minimum again where the range holds a single value, and one decrease leads back to the
        // minimum.
        s->setValue(s->minimum());
        act->doAction(QAccessibleActionInterface::increaseAction());
        EXPECT_EQ(s->value(), std::min(s->minimum() + 1, s->maximum()));
        act->doAction(QAccessibleActionInterface::decreaseAction());
        // Read through the interface fetched before the changes, so it has to follow the spinner
        // and not a value kept from then.
        EXPECT_EQ(v->currentValue().toInt(), s->minimum());
    }
}

TEST_F(Accessibility, TheEditorsTitleSaysItsText) {
    newItem(9);
    type("Call the dentist");
    auto* title = editor()->findChild<QLabel*>("lblTitle");
    // Without this, an empty title and an empty name would count as equal.
    ASSERT_FALSE(title->text().isEmpty());
    EXPECT_EQ(nameOf(title), title->text());
}

TEST_F(Accessibility, EveryFrameHeadingStatusBarAndToolBarHasAName) {
    // The roles that must carry a name; the walk passes over nodes of other roles but still goes
    // into their children.
    const std::set<QAccessible::Role> named = {QAccessible::Grouping, QAccessible::StatusBar,
                                               QAccessible::ToolBar, QAccessible::ColumnHeader};
    for (const QString& n :
         {win::Schedule, win::ItemEditor, win::AlarmSetup, win::Calendar, win::Contacts,
          win::IndexCard, win::Notes, win::GlobalTools, win::Exit}) {
        QWidget* w = shell().windows().show(n);
        ASSERT_NE(w, nullptr) << n.toStdString();
        // Lets the pending events of showing the window run before its tree is read.
        processEvents();
        walk(of(w), [&](QAccessibleInterface* a) {
            if (!named.count(a->role())) return;
            // A header cell has no object of its own.
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                << n.toStdString() << ": "
                << (a->object() ? a->object()->objectName().toStdString() : "header cell");
        });
        w->hide();
    }
    // The day list's one column header.
    auto* schedule = shell().windows().instanceAs<frmToDo>(win::Schedule);
    // The name is checked only when a column header is met, so this flag is what fails the test if
    // the walk finds none.
    bool header = false;
    walk(of(schedule), [&](QAccessibleInterface* a) {
        if (a->role() != QAccessible::ColumnHeader) return;
        header = true;
        EXPECT_EQ(a->text(QAccessible::Name), "Schedule");
    });
    EXPECT_TRUE(header);
}
