// Escape and Enter in each dialog: Escape does what its cancelling button
// does, Enter what the focused push button or its default button does.
#include "alarms/alarm_due.h"
#include "alarms/reminder_window.h"
#include "exchange/exchange_entry.h"
#include "schedule/frm_hours.h"
#include "schedule/frm_schedule_config.h"
#include "schedule/schedule_look.h"
#include "shell/windows.h"
#include "support/gui_fixture.h"
#include "widgets/frm_browse.h"
#include "widgets/window_names.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kd::test {
namespace {

// The schedule settings dialog must be given a target for its look. This one answers with a
// default NoteLook and drops whatever is set, so the dialog can open with no schedule window
// behind it.
class LookTarget final : public ScheduleLookTarget {
public:
    NoteLook currentNoteLook() const override { return {}; }
    void setDayListPicture(const QPixmap&) override {}
    void setScheduleColours(const QColor&, const QColor&) override {}
};

class DialogKeysTest : public GuiTest {
protected:
    // Registration comes first because the tests ask the shell for windows by name. The destructor
    // clears them in its body, while `target` and the base fixture still exist.
    DialogKeysTest() { RegisterWindows(shell()); }
    ~DialogKeysTest() override { shell().windows().clear(); }

    QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // The key as the user types it: to the focused control, or the window.
    void type(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        // The application's focus may be nowhere or in another window, for instance just after a
        // dialog opens. The key then goes to the control `w` itself remembers as focused, or
        // failing that to `w`.
        w->activateWindow();
        QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != w) to = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(to, key, mods);
        // Lets work queued by the key run before the caller looks at the result.
        processEvents();
    }
    // How often each button was clicked while `act` ran.
    std::pair<int, int> clicks(QWidget* w, const char* first, const char* second,
                               const std::function<void()>& act) {
        // Both spies must be connected before `act` runs, or its clicks would be missed. The
        // counts come back in the order the names were given.
        QSignalSpy a(button(w, first), &QPushButton::clicked);
        QSignalSpy b(button(w, second), &QPushButton::clicked);
        act();
        return {static_cast<int>(a.count()), static_cast<int>(b.count())};
    }
    LookTarget target;
};

struct Case {
    const char* name;
    const char* cancel;        // clicked by Escape; nullptr: Escape does nothing
    // A nullptr here skips the Enter half of the loop, as for "editor".
    const char* defaultButton; // clicked by Enter with the focus off the buttons
};

TEST_F(DialogKeysTest, EscapeCancelsAndEnterTakesTheDefaultInEveryDialog) {
    // Each row holds a function rather than a window, because the loop has to open the dialog a
    // second time when Escape has destroyed it.
    const std::vector<std::pair<Case, std::function<QWidget*()>>> cases = {
        {{"exit", "Command1", "Command1"}, [&] { return shell().windows().show(win::Exit); }},
        {{"editor", "Command1", nullptr}, [&] { return shell().windows().show(win::ItemEditor); }},
        {{"alarm setup", "Command4", "Command4"},
         [&] { return shell().windows().show(win::AlarmSetup); }},
        {{"global tools", "cmdCancel", "cmdOK"},
         [&] { return shell().windows().show(win::GlobalTools); }},
        {{"display hours", "cmdCancel", "cmdOK"},
         [&] {
             // Deleting on close frees the dialog, which is made here with `new` and no parent,
             // and turns the loop's QPointer null.
             auto* d = new frmHours(folder(), nullptr);
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
             return d;
         }},
        {{"schedule settings", "cmdCancel", "cmdDone"},
         [&] { return frmScheduleConfig::Open(target, folder(), nullptr); }},
        {{"import", "cmdCancel", "cmdImport"},
         [&] {
             // A complete calendar with one event, so that reading it can succeed and enable
             // "Import", the button Enter is expected to press.
             writeFile(folder() / "trip.ics",
                       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                       "DTSTART:20261222T090000\r\nSUMMARY:Trip\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n");
             OpenImportWindow(shell(), folder() / "trip.ics");
             // The window just opened is the last in the list. The wait below is bounded: 1000
             // turns of 10 ms, about ten seconds.
             QWidget* w = shell().windows().openPerRequest().last();
             // Its file is read in a worker; "Import" is enabled once it is.
             for (int i = 0; i < 1000 && w->property("reading").toBool(); ++i)
                 QTest::qWait(10);
             return w;
         }},
        {{"folder picker", "cmdCancel", "cmdOK"},
         [&] {
             auto* d = new frmBrowse(QString::fromStdString(folder().string()));
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
             return d;
         }},
    };
    for (const auto& [c, open] : cases) {
        SCOPED_TRACE(c.name);
        // A QPointer, since a key may close and delete the dialog. It then reads as null, which
        // the `if (w)` checks below depend on.
        QPointer<QWidget> w = open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        if (c.cancel) {
            // The spy keeps its count even if the button is destroyed along with its dialog.
            QSignalSpy cancel(button(w, c.cancel), &QPushButton::clicked);
            type(w, Qt::Key_Escape);
            EXPECT_EQ(cancel.count(), 1);
            if (w) w->hide();
        }
        // Reopened only if Escape destroyed it. A dialog that survived was hidden above and is
        // shown again below.
        if (!w) w = open();
        if (c.defaultButton) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            // The focus on no push button: the default button's.
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget())) b->clearFocus();
            // If a push button had the focus, clearing it leaves none in the window, so type()
            // sends Return to the window itself. Otherwise the focused control gets it.
            QSignalSpy def(button(w, c.defaultButton), &QPushButton::clicked);
            type(w, Qt::Key_Return);
            EXPECT_EQ(def.count(), 1);
        }
        // The default button may already have closed and deleted the dialog. Events are processed
        // afterwards so that the next row starts without this one.
        if (w) w->close();
        processEvents();
    }
}

TEST_F(DialogKeysTest, EnterOnTheExitWindowPressesTheFocusedButton) {
    QWidget* w = shell().windows().show(win::Exit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Command1 is this window's default, as the "exit" row above shows, so focusing Command2 tells
    // the focused button apart from the default one.
    button(w, "Command2")->setFocus();
    const auto [exitNow, dontExit] =
        clicks(w, "Command2", "Command1", [&] { type(w, Qt::Key_Enter, Qt::KeypadModifier); });
    EXPECT_EQ(exitNow, 1);
    EXPECT_EQ(dontExit, 0);
}

TEST_F(DialogKeysTest, EnterInTheRemindersTextIsOkAndCtrlEnterANewLine) {
    ReminderData data;
    data.text = "call";
    // The key is padded to 27 characters and the time below to 12.
    data.key = "1/" + std::string(25, ' ');
    data.time = "9:05:00 AM  ";
    frmReminder* r = OpenReminder(shell(), data);
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    auto* text = r->findChild<QPlainTextEdit*>("lblReminderText");
    ASSERT_TRUE(text->hasFocus());
    QSignalSpy ok(button(r, "Command1"), &QPushButton::clicked);
    // Sent straight to the text, which has the focus. The new line lands after "call", so the
    // cursor stands at the end, and the OK button stays unclicked.
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ok.count(), 0);
    EXPECT_EQ(r->shownText(), "call\n");
    // A QPlainTextEdit would by itself take Return as a new line; here it has to reach the OK
    // button instead.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
}

} // namespace
} // namespace kd::test
