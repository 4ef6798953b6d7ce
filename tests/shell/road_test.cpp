// The road of one item through the real program: the tool bar's new-item
// button, the Schedule & Tasks window, the item editor and its set-up dialog,
// the month file and the alarm list, the tool bar's alarm clock, the reminder,
// its reschedule into the editor and the new date.
#include "alarms/reminder_window.h"
#include "platform/folder_watch.h"
#include "schedule/day_list_model.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "schedule/spinner.h"
#include "shell/option_bar.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "store/fields.h"
#include "store/global_config.h"
#include "store/held_item.h"
#include "store/hours_mask.h"
#include "store/initial_settings.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/gui_fixture.h"
#include "support/passthrough_storage.h"
#include "support/schedule_items.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

const std::string kToday = "12-21-2026"; // a Monday

// One run of the program in the test's folder: every real window, the real
// start-up. The timers are stopped so the test drives the clock itself.
class Road : public test::GuiTest {
protected:
    void start(const DateTime& at, std::int16_t startupScreen = 0) {
        clock().set(at);
        EXPECT_TRUE(WriteHoursMask(folder(), std::string(24, '1')));
        writeFile(folder() / "config" / "schcfg.vqc",
                  ScheduleSettingsBytes(InitialScheduleSlots()));
        writeFile(folder() / "config" / "schcfg2.vqc", InitialScheduleLook());
        writeFile(folder() / "config" / "tbar.vqc", SlotFileBytes(InitialToolbarSlots()));
        GlobalConfig g; // no start-up window unless asked
        g.StartupScreen = startupScreen;
        writeFile(folder() / "config" / "gcon.vqc", g.encode());
        RegisterWindows(shell());
        bar_ = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
        ASSERT_TRUE(bar_);
        RunStartup(shell(), *bar_, folder());
        bar_->alarmTimer()->stop();
        bar_->splashTimer()->stop();
        ASSERT_TRUE(bar_->isVisible());
    }

    frmToDo* day() { return shell().windows().existingAs<frmToDo>(win::Schedule); }
    frmAddToDoItem* editor() {
        return shell().windows().existingAs<frmAddToDoItem>(win::ItemEditor);
    }
    QWidget* setup() { return shell().windows().existing(win::AlarmSetup); }

    template <class T> T* in(QWidget* w, const char* name) {
        EXPECT_TRUE(w) << "no window for " << name;
        if (!w) return nullptr;
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(QAbstractButton* b) {
        ASSERT_TRUE(b);
        if (qobject_cast<QCheckBox*>(b))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
        test::processEvents();
    }
    void clickIn(QWidget* w, const char* name) { click(in<QAbstractButton>(w, name)); }
    void spin(const char* name, int times) {
        auto* s = in<Spinner>(editor(), name);
        ASSERT_TRUE(s);
        for (int i = 0; i < std::abs(times); ++i)
            click(times > 0 ? s->upButton() : s->downButton());
    }
    QString shown(QWidget* w, const char* name) {
        if (auto* e = w->findChild<QLineEdit*>(QLatin1String(name))) return e->text();
        if (auto* l = w->findChild<QLabel*>(QLatin1String(name))) return l->text();
        if (auto* c = w->findChild<QComboBox*>(QLatin1String(name))) return c->currentText();
        if (auto* p = w->findChild<QPlainTextEdit*>(QLatin1String(name))) return p->toPlainText();
        ADD_FAILURE() << "no control " << name;
        return {};
    }
    QStringList rows() {
        QStringList out;
        for (const DayRow& r : day()->rowsModel()->rows())
            out << QString::fromLatin1(r.text());
        return out;
    }
    // The rows from an hour row up to the blank row after it.
    QStringList hour(const QString& label) {
        const QStringList all = rows();
        QStringList out;
        for (int i = static_cast<int>(all.indexOf(label)) + 1;
             i > 0 && i < all.size() && !all[i].isEmpty(); ++i)
            out << all[i];
        return out;
    }
    void activate(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        test::processEvents();
    }
    QList<frmReminder*> reminders() {
        QList<frmReminder*> out;
        for (QWidget* w : shell().windows().openPerRequest())
            if (auto* r = qobject_cast<frmReminder*>(w)) out.append(r);
        return out;
    }
    // Timer1's ticks as the timer gives them, up to the given time.
    void tickUntil(int h, int m, int s) {
        for (;;) {
            bar_->AlarmClockTick();
            test::processEvents();
            const DateTime t = clock().now();
            if (std::tie(t.hour, t.minute, t.second) >= std::tie(h, m, s)) return;
            clock().advanceSeconds(bar_->alarmTimer()->interval() / 1000);
        }
    }
    fs::path month(const std::string& key) const { return MonthFilePath(folder(), key); }
    fs::path alarmList() const { return folder() / "data" / "today.vqd"; }

    frmOptionBar* bar_ = nullptr;
};

struct RoadCase {
    const char* name;
    DateTime start; // the program starts, and the item is made, at this time
    bool playSound; // the set-up dialog's "Play Sound"
    const char* mode;
};

void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.name;
}

class RoadOfOneItem : public Road, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadOfOneItem, FromTheToolBarToANewDate) {
    const RoadCase c = GetParam();
    start(c.start);
    const fs::path december = month(kToday);
    const QString defaultSound =
        QString::fromStdString((folder() / "vqhelp" / "default.wav").string());

    // The tool bar's "Add a NEW schedule item".
    QToolButton* newItem = bar_->button(5);
    EXPECT_EQ(newItem->toolTip(), "Add a NEW schedule item");
    click(newItem);
    ASSERT_TRUE(day());
    ASSERT_TRUE(editor());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
    test::processEvents();
    EXPECT_TRUE(day()->isVisible());
    EXPECT_EQ(state().NewItemRequested, 0);
    EXPECT_EQ(state().SelectedDate, kToday);
    EXPECT_EQ(day()->findChild<QLabel*>("Label1")->text(), "Monday, December 21, 2026");
    EXPECT_EQ(shown(editor(), "txtMonth") + "-" + shown(editor(), "txtDay") + "-" +
                  shown(editor(), "txtYear"),
              "12-21-2026");
    EXPECT_EQ(shown(editor(), "lblAlarmTime"), "9:00:00 AM") << "the current hour, minute 0";
    EXPECT_EQ(shown(editor(), "Combo1"), "To-Do Item");
    EXPECT_FALSE(in<QCheckBox>(editor(), "chkAlarmOn")->isChecked());
    EXPECT_FALSE(in<QPushButton>(editor(), "butAlarmSetUp")->isEnabled());

    // Description, category, time 9:05, alarm on, set up, "Apply/Done".
    // Typing goes to the description first.
    ASSERT_EQ(QApplication::focusWidget(), in<QPlainTextEdit>(editor(), "txtDescription"));
    QTest::keyClicks(QApplication::focusWidget(), "Call the dentist");
    spin("scrMinute", 5);
    auto* category = in<QComboBox>(editor(), "Combo1");
    category->setCurrentIndex(category->findText("Appointment")); // a choice from the list
    EXPECT_EQ(shown(editor(), "lblTitle"), "Call the dentist");
    clickIn(editor(), "chkAlarmOn");
    EXPECT_TRUE(in<QPushButton>(editor(), "butAlarmSetUp")->isEnabled());
    clickIn(editor(), "butAlarmSetUp");
    ASSERT_TRUE(setup());
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup()));
    test::processEvents();
    EXPECT_EQ(shown(setup(), "lblAlarmTime"), "9:05:00 AM");
    EXPECT_EQ(shown(setup(), "txtDate"), "12-21-2026");
    EXPECT_EQ(shown(setup(), "txtSoundName"), defaultSound);
    if (!c.playSound) clickIn(setup(), "Check1");
    clickIn(setup(), "Command4"); // "Done"
    EXPECT_FALSE(setup()->isVisible());
    EXPECT_EQ(editor()->soundFile(), defaultSound);
    clickIn(editor(), "Command2"); // "Apply/Done"
    EXPECT_FALSE(editor()->isVisible());
    // Back in the day view, which lists the item under its hour.
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();
    EXPECT_EQ(hour("9:00 AM"), QStringList{"9:05   (Appointment)   Call the dentist [Alarm On]"});

    // In the month file and today's alarm list.
    ASSERT_EQ(CountItems(december), 1);
    const ScheduleItem saved = ReadItem(december, 1);
    EXPECT_EQ(saved.DateTag, padField(kToday, 25));
    EXPECT_EQ(saved.Time, "9:05:00 AM  ");
    EXPECT_EQ(saved.description(), "Call the dentist");
    EXPECT_EQ(saved.category(), "Appointment");
    EXPECT_EQ(saved.AlarmMode, padField(c.mode, 5));
    EXPECT_EQ(saved.soundFile(), defaultSound.toStdString());
    EXPECT_EQ(saved.Complete, "0");
    ASSERT_EQ(CountItems(alarmList()), 1);
    EXPECT_EQ(ReadItem(alarmList(), 1).Description, padField("Call the dentist      1", 225));
    EXPECT_EQ(state().AlarmSlots[0], "9:05:00 AM  ");
    EXPECT_FALSE(fs::exists(folder() / "data" / "temp.vqd"));

    // The clock comes to 9:05 and goes on: one sound, one reminder.
    tickUntil(9, 8, 0);
    EXPECT_EQ(bar_->alarmTimer()->interval(), 60000);
    EXPECT_EQ(rec.sound.played, c.playSound ? QStringList{defaultSound} : QStringList{});
    ASSERT_EQ(reminders().size(), 1);
    frmReminder* r = reminders()[0];
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->shownText(), "Call the dentist");
    EXPECT_EQ(in<QLabel>(r, "lblCategory")->text(), "Appointment");
    EXPECT_EQ(in<QLabel>(r, "lblTime")->text(), "9:05:00 AM  ");
    EXPECT_EQ(r->data().key, "1/" + padField(kToday, 25));

    // "Reschedule": the editor holds the item, marked and complete.
    clickIn(r, "Command2");
    EXPECT_TRUE(reminders().isEmpty());
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(CountItems(december), 0);
    const std::optional<ScheduleItem> held = HeldItem(folder());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->description(), "RESCHEDULED -- Call the dentist");
    EXPECT_TRUE(held->isComplete());
    EXPECT_EQ(shown(editor(), "txtDescription"), "RESCHEDULED -- Call the dentist");
    EXPECT_EQ(shown(editor(), "lblAlarmTime"), "9:05:00 AM");
    EXPECT_EQ(shown(editor(), "Combo1"), "Appointment");
    EXPECT_TRUE(in<QCheckBox>(editor(), "chkAlarmOn")->isChecked());
    EXPECT_EQ(CountItems(alarmList()), 0) << "the held item is in no list";

    // A new date, a month back, applied.
    spin("scrMonth", -1);
    EXPECT_EQ(shown(editor(), "txtMonth"), "11");
    clickIn(editor(), "Command2");
    EXPECT_FALSE(editor()->isVisible());
    const fs::path november = month("11-21-2026");
    ASSERT_EQ(CountItems(november), 1);
    const ScheduleItem moved = ReadItem(november, 1);
    EXPECT_EQ(moved.DateTag, padField("11-21-2026", 25));
    EXPECT_EQ(moved.Time, "9:05:00 AM  ");
    EXPECT_EQ(moved.description(), "RESCHEDULED -- Call the dentist");
    EXPECT_EQ(moved.category(), "Appointment");
    // Rescheduling keeps the item's alarm as it was set.
    EXPECT_EQ(moved.AlarmMode, padField(c.mode, 5));
    EXPECT_TRUE(moved.isComplete());
    EXPECT_EQ(CountItems(december), 0);
    EXPECT_FALSE(fs::exists(folder() / "data" / "temp.vqd"));
    EXPECT_FALSE(fs::exists(alarmList()));
    EXPECT_EQ(state().AlarmSlots[0], "00:00:00 AM");

    // Today's list is empty again; the clock has nothing more to say.
    activate(day());
    EXPECT_TRUE(hour("9:00 AM").isEmpty());
    clock().set({{2026, 12, 21}, 9, 9, 0});
    tickUntil(9, 10, 0);
    EXPECT_EQ(rec.sound.played.size(), c.playSound ? 1 : 0);
    EXPECT_TRUE(reminders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadOfOneItem,
    ::testing::Values(
        // The one-second ticks end before the item's minute.
        RoadCase{"StartedBeforeTheMinute", {{2026, 12, 21}, 9, 4, 30}, true, "ALL"},
        // Every one-second tick of the item's own minute sees its slot.
        RoadCase{"StartedInsideTheMinute", {{2026, 12, 21}, 9, 5, 10}, false, "MSG"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

QAction* trayItem(frmOptionBar* bar, const char* name) {
    auto* a = bar->trayMenu()->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

TEST_F(Road, ARequestWhileTheScheduleWindowIsInFrontIsServedAtOnce) {
    start({{2026, 12, 21}, 14, 20, 0});
    trayItem(bar_, "mnuTraySchedule")->trigger();
    ASSERT_TRUE(day());
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();
    auto* toDo1 = in<LimitedTextEdit>(day(), "txtToDo(1)");
    auto* note = in<LimitedTextEdit>(day(), "txtNote");
    QTest::keyClicks(toDo1, "Buy stamps");
    QTest::keyClicks(note, "Ring Ann");

    // The tray's new item while the window stays in front: no activation
    // comes, the editor opens all the same and nothing typed is lost.
    ASSERT_EQ(QApplication::activeWindow(), day());
    trayItem(bar_, "mnuTrayNewItem")->trigger();
    ASSERT_TRUE(editor());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
    test::processEvents();
    EXPECT_EQ(state().NewItemRequested, 0);
    EXPECT_EQ(shown(editor(), "lblAlarmTime"), "2:00:00 PM");
    EXPECT_EQ(LoadDayTasks(folder(), kToday).entries[0], "Buy stamps");
    EXPECT_EQ(LoadDayNote(folder(), kToday), "Ring Ann");
    EXPECT_EQ(toDo1->toPlainText(), "Buy stamps");
    EXPECT_EQ(note->toPlainText(), "Ring Ann");
    clickIn(editor(), "Command1"); // "&Cancel": back to the day view
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();

    // Another date comes up in front (as the calendar shows one) ...
    state().SelectedDate = "12-24-2026";
    shell().windows().show(win::Schedule);
    test::processEvents();
    EXPECT_EQ(day()->findChild<QLabel*>("Label1")->text(), "Thursday, December 24, 2026");
    EXPECT_EQ(toDo1->toPlainText(), "");
    QTest::keyClicks(toDo1, "Wrap gifts");

    // ... and the tray's "View Today's Schedule" comes back to today at once.
    ASSERT_EQ(QApplication::activeWindow(), day());
    trayItem(bar_, "mnuTraySchedule")->trigger();
    test::processEvents();
    EXPECT_EQ(state().SelectedDate, kToday);
    EXPECT_EQ(day()->findChild<QLabel*>("Label1")->text(), "Monday, December 21, 2026");
    EXPECT_EQ(toDo1->toPlainText(), "Buy stamps");
    EXPECT_EQ(LoadDayTasks(folder(), "12-24-2026").entries[0], "Wrap gifts");
    EXPECT_EQ(LoadDayTasks(folder(), kToday).entries[0], "Buy stamps");
    EXPECT_EQ(LoadDayNote(folder(), kToday), "Ring Ann");
}

// The editor takes the item it opens out of its file, so a day view not yet
// rebuilt names later items by numbers one too high.
TEST_F(Road, AStaleRowNeverOpensAnotherItem) {
    const fs::path december = month(kToday);
    EXPECT_TRUE(AppendItem(december,
                           test::MakeItem({.tag = kToday, .time = "9:10:00 AM", .text = "Alpha"})));
    EXPECT_TRUE(AppendItem(december,
                           test::MakeItem({.tag = kToday, .time = "9:20:00 AM", .text = "Bravo"})));
    EXPECT_TRUE(AppendItem(
        december, test::MakeItem({.tag = kToday, .time = "9:30:00 AM", .text = "Charlie"})));
    start({{2026, 12, 21}, 8, 0, 0});
    trayItem(bar_, "mnuTraySchedule")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();
    const QStringList before{"9:10   (Meeting)   Alpha", "9:20   (Meeting)   Bravo",
                             "9:30   (Meeting)   Charlie"};
    ASSERT_EQ(hour("9:00 AM"), before);

    auto rightClick = [this](const QString& text) {
        auto* list = in<QTreeView>(day(), "ListView1");
        const QModelIndex i = day()->rowsModel()->index(static_cast<int>(rows().indexOf(text)));
        ASSERT_TRUE(i.isValid()) << text.toStdString();
        list->scrollTo(i);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(i).center());
        test::processEvents();
    };
    rightClick(before[0]);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(shown(editor(), "txtDescription"), "Alpha");
    ASSERT_EQ(CountItems(december), 2);

    // The click reaches the list before its activation rebuilds it: the row
    // says record 2, which is Charlie now.
    EXPECT_EQ(hour("9:00 AM"), before);
    rightClick(before[1]);
    EXPECT_EQ(shown(editor(), "txtDescription"), "Alpha");
    EXPECT_EQ(HeldItem(folder())->description(), "Alpha");
    EXPECT_EQ(ReadItem(december, 1).description(), "Bravo");
    EXPECT_EQ(ReadItem(december, 2).description(), "Charlie");
    EXPECT_EQ(hour("9:00 AM"), QStringList(before.mid(1))) << "the list shows the files now";

    // Bravo's fresh row opens Bravo; Alpha goes home first.
    rightClick(before[1]);
    EXPECT_EQ(shown(editor(), "txtDescription"), "Bravo");
    EXPECT_EQ(HeldItem(folder())->description(), "Bravo");
    ASSERT_EQ(CountItems(december), 2);
    EXPECT_EQ(ReadItem(december, 1).description(), "Charlie");
    EXPECT_EQ(ReadItem(december, 2).description(), "Alpha");

    // The Edit button checks the same way.
    auto* list = in<QTreeView>(day(), "ListView1");
    list->selectionModel()->select(
        day()->rowsModel()->index(static_cast<int>(rows().indexOf(before[0]))),
        QItemSelectionModel::ClearAndSelect); // the stale row of Alpha: record 1 is Charlie
    day()->EditSelectedItem();
    test::processEvents();
    EXPECT_EQ(shown(editor(), "txtDescription"), "Bravo");
    EXPECT_EQ(ReadItem(december, 1).description(), "Charlie");
}

} // namespace

namespace {

// Counts replacements of one file.
class Replacements final : public test::PassThroughStorage {
public:
    explicit Replacements(fs::path file) : file_(std::move(file)) {}
    int count = 0;
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override {
        count += t == file_;
        return PassThroughStorage::replace(t, d, s);
    }

private:
    fs::path file_;
};

} // namespace

TEST_F(Road, StartingOnTheScheduleWindowBuildsTodaysAlarmListOnce) {
    EXPECT_TRUE(AppendItem(
        month(kToday),
        test::MakeItem({.tag = kToday, .time = "9:30:00 AM", .text = "Stand-up", .mode = "ALL"})));
    Replacements replaced(alarmList());
    start({{2026, 12, 21}, 9, 0, 0}, 1);
    ASSERT_TRUE(day());
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();
    EXPECT_EQ(state().AlarmListBuilds, 1);
    EXPECT_EQ(replaced.count, 1);
    EXPECT_EQ(CountItems(alarmList()), 1);
    EXPECT_TRUE(rows().contains("9:30   (Meeting)   Stand-up [Alarm On]"));

    // Leaving and coming back with nothing changed builds nothing either.
    activate(bar_);
    activate(day());
    EXPECT_EQ(state().AlarmListBuilds, 1);
    EXPECT_EQ(replaced.count, 1);
}

// The real start-up over a folder other programs write to while it runs,
// followed through the system's file watch.
class FollowedRoad : public Road {
protected:
    FollowedRoad() { services().folderWatch = &watch_; }

    // Another program runs a shell command in the program folder.
    void elsewhere(const std::string& command) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(folder().string()));
        p.start("/bin/sh", {"-c", QString::fromStdString(command)});
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << command;
    }
    // A record ready for another program to append or put in place.
    std::string staged(const ScheduleItem& item) {
        const fs::path p = folder() / "stationery" / ("item" + std::to_string(++staged_));
        writeFile(p, item.encode());
        return p.string();
    }
    int builds() { return state().AlarmListBuilds; }
    // Until the watch has told of the change and its quiet time has passed
    // again with nothing more to tell.
    void settle(const std::function<bool()>& seen) {
        EXPECT_TRUE(QTest::qWaitFor(seen, 5000));
        QTest::qWait(150);
        test::processEvents();
    }

    QtFolderWatch watch_{std::chrono::milliseconds(40)};
    int staged_ = 0;
};

TEST_F(FollowedRoad, AnItemAnotherProgramWritesRingsAtItsMinute) {
    start({{2026, 12, 21}, 9, 0, 0});
    const std::string dec = "data/dsch122026.vqd", every = "data/dschEVERYDAY.vqd";
    const auto item = [&](const char* time, const char* text) {
        return staged(test::MakeItem({.tag = kToday, .time = time, .text = text, .mode = "MSG"}));
    };
    // Each way another program changes the files, the last two after a
    // rename has replaced the file the system watched.
    struct Step {
        const char* how;
        std::string command;
        int minute;
        const char* text;
    };
    const std::string replaced = item("9:04:00 AM", "replaced");
    const std::vector<Step> steps = {
        {"appended in place", "cat " + item("9:02:00 AM", "appended") + " >> " + dec, 2,
         "appended"},
        {"replaced by a rename",
         "cat " + dec + " " + replaced + " > data/new.part && mv data/new.part " + dec, 4,
         "replaced"},
        {"appended to the renamed file", "cat " + item("9:06:00 AM", "after") + " >> " + dec, 6,
         "after"},
        {"a recurring file made",
         "cat " +
             staged(test::MakeItem(
                 {.tag = "EVERYDAY", .time = "9:08:00 AM", .text = "daily", .mode = "MSG"})) +
             " > " + every,
         8, "daily"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        const int before = builds();
        elsewhere(s.command);
        settle([&] { return builds() > before; });
        EXPECT_EQ(builds(), before + 1) << "one build for one change, none for its own list";
        clock().set({{2026, 12, 21}, 9, s.minute, 0});
        bar_->AlarmClockTick();
        test::processEvents();
        const QList<frmReminder*> open = reminders();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0]->findChild<QPlainTextEdit*>("lblReminderText")->toPlainText(), s.text);
        open[0]->deleteLater();
        test::processEvents();
    }
}

TEST_F(FollowedRoad, TheOpenDayViewFollowsAnotherProgramAndKeepsWhatIsBeingTyped) {
    start({{2026, 12, 21}, 9, 0, 0}, 1);
    ASSERT_TRUE(day());
    ASSERT_TRUE(QTest::qWaitForWindowActive(day()));
    test::processEvents();
    auto* typing = in<LimitedTextEdit>(day(), "txtToDo(1)");
    auto* noteBox = in<LimitedTextEdit>(day(), "txtNote");
    typing->setFocus();
    QTest::keyClicks(typing, "call the garage");
    QTest::keyClick(typing, Qt::Key_Left);

    // Another program adds an item to the shown day, and writes that day's
    // note, which nobody typed into here.
    elsewhere("cat " +
              staged(test::MakeItem({.tag = kToday, .time = "3:00:00 PM", .text = "from afar"})) +
              " >> data/dsch122026.vqd");
    settle([&] { return hour("3:00 PM").contains("3:00   (Meeting)   from afar"); });
    EXPECT_EQ(typing->toPlainText(), "call the garage");
    EXPECT_EQ(typing->textCursor().position(), 14) << "the cursor stays where it was";
    EXPECT_EQ(LoadDayTasks(folder(), kToday).entries[0], "call the garage");

    ASSERT_TRUE(SaveDayNote(fs::path(folder()), kToday, "written elsewhere"));
    settle([&] { return noteBox->toPlainText() == "written elsewhere"; });
    EXPECT_EQ(LoadDayNote(folder(), kToday), "written elsewhere")
        << "the untouched box does not write its old text back";
    EXPECT_EQ(typing->toPlainText(), "call the garage");
}

// Counts the timer events of every QTimer inside the watched windows.
class TimerWakeups final : public QObject {
public:
    std::vector<QWidget*> windows;
    std::map<QString, int> counts; // by window

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Timer || !qobject_cast<QTimer*>(o)) return false;
        for (QObject* p = o->parent(); p; p = p->parent())
            if (std::find(windows.begin(), windows.end(), p) != windows.end()) {
                ++counts[p->objectName()];
                break;
            }
        return false;
    }
};

TEST_F(Road, AnIdleWindowWithAClockOfMinutesWakesOnlyAtTheNextMinute) {
    ASSERT_TRUE(AppendItem(
        month(kToday),
        test::MakeItem({.tag = kToday, .time = "9:00:00 AM", .text = "now", .mode = "MSG"})));
    start({{2026, 12, 21}, 9, 0, 42});
    shell().OpenTodaysSchedule();
    shell().ViewCalendar();
    shell().ViewContacts();
    shell().ViewDeskslips();
    bar_->AlarmClockTick();
    ASSERT_EQ(reminders().size(), 1);
    TimerWakeups wakeups;
    for (const QString& name : {win::Schedule, win::Calendar, win::Contacts, win::Notes}) {
        QWidget* w = shell().windows().existing(name);
        ASSERT_TRUE(w && w->isVisible()) << name.toStdString();
        wakeups.windows.push_back(w);
    }
    wakeups.windows.push_back(reminders()[0]);
    test::processEvents();
    for (QWidget* w : wakeups.windows) {
        auto* clockTimer = w->findChild<QTimer*>("tmrStatusClock");
        ASSERT_TRUE(clockTimer) << w->objectName().toStdString();
        EXPECT_TRUE(clockTimer->isActive());
        EXPECT_GT(clockTimer->remainingTime(), 10000) << w->objectName().toStdString();
        EXPECT_LE(clockTimer->remainingTime(), 18000) << w->objectName().toStdString();
    }
    qApp->installEventFilter(&wakeups);
    QTest::qWait(2500);
    qApp->removeEventFilter(&wakeups);
    EXPECT_TRUE(wakeups.counts.empty()) << "woken: " << wakeups.counts.begin()->first.toStdString()
                                        << " " << wakeups.counts.begin()->second;
}

// Counts the activations each top-level window is sent.
class Activations final : public QObject {
public:
    std::map<QString, int> counts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow())
            ++counts[o->objectName()];
        return false;
    }
};

TEST_F(Road, AChangedFileRefreshesTheWindowsThatShowItAndTheAlarmsOnlyForToday) {
    start({{2026, 12, 21}, 9, 0, 0});
    shell().OpenTodaysSchedule();
    shell().ViewCalendar();
    shell().ViewContacts();
    shell().ViewDeskslips();
    test::processEvents();
    struct Case {
        const char* file; // under the program folder
        QStringList told;
        bool alarms;
    };
    const Case cases[] = {
        {"data/dsch122026.vqd", {"frmAppointments", "frmToDo"}, true},
        {"data/dschEVERYDAY.vqd", {"frmAppointments", "frmToDo"}, true},
        {"data/dsch012027.vqd", {"frmAppointments"}, false},
        {"data/dtask122026.vqd", {"frmToDo"}, false},
        {"data/dnote122026.vqd", {"frmToDo"}, false},
        {"config/glob.vqc", {"frmToDo"}, false},
        {"data/addr.vqd", {"frmAddressBook"}, false},
        {"data/vqnotes.vqd", {"frmNotes"}, false},
        {"data/today.vqd", {}, false},
        {"data/dtask012027.vqd", {}, false},
        {"config/schcfg.vqc", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int builds = state().AlarmListBuilds;
        Activations seen;
        qApp->installEventFilter(&seen);
        rec.folderWatch.change({folder() / c.file});
        qApp->removeEventFilter(&seen);
        QStringList told;
        for (const auto& [name, n] : seen.counts)
            told << name;
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(state().AlarmListBuilds, builds + (c.alarms ? 1 : 0));
    }
}
