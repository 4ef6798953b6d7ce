// The alarm clock as the tool bar's timer runs it, and the road of one item:
// new item -> month file and alarm list -> alarm -> reminder -> reschedule ->
// editor -> new date.
#include "alarms/alarm_list.h"
#include "alarms/alarms_entry.h"
#include "alarms/reminder_window.h"
#include "platform/sleep_watch.h"
#include "schedule/editor_fixture.h"
#include "shell/option_bar.h"
#include "store/fields.h"
#include "support/private_bus.h"

#include <QDBusMessage>
#include <QThread>

using namespace kd;
using namespace kd::test;

namespace {

const std::string kToday = "12-21-2026";

// Drives the alarm tick by hand on the fake clock, so minutes of alarm time pass without waiting.
class AlarmClock : public EditorTest {
protected:
    // Reminders are picked out of the shell's per-request windows by type and keep the order of
    // that list, which the tests below compare with the order of opening.
    QList<frmReminder*> reminders() {
        QList<frmReminder*> out;
        for (QWidget* w : shell().windows().openPerRequest())
            if (auto* r = qobject_cast<frmReminder*>(w)) out.append(r);
        return out;
    }
    // Ticks as the timer would, from the clock's time until the given one;
    // returns the last interval.
    int tickUntil(int hour, int minute, int second) {
        int interval = 1000;
        for (;;) {
            // The tick comes before the time check, so one tick runs even when the clock already
            // stands at the end time. The clock then moves by what the tick asked for, in whole
            // seconds: an interval below 1000 would move it by nothing.
            interval = RunAlarmClockTick(shell());
            const DateTime t = clock().now();
            // Compares hour, then minute, then second, without the date, so a run has to end on
            // the day it starts.
            if (std::tie(t.hour, t.minute, t.second) >= std::tie(hour, minute, second)) break;
            clock().advanceSeconds(interval / 1000);
        }
        return interval;
    }
};

} // namespace

TEST_F(AlarmClock, TheRoadOfOneItem) {
    clock().set({{2026, 12, 21}, 9, 0, 30});
    const fs::path december = month(kToday);

    // A new item at the current hour: text, category, alarm on, "Apply/Done".
    newItem(9);
    // Five steps of the minute scroll bar take the item from 9:00 to the 9:05 checked below.
    up("scrMinute", 5);
    type("Call the dentist");
    choose("Combo1", "Appointment");
    click("chkAlarmOn");
    click("Command2");
    EXPECT_FALSE(editor()->isVisible());
    ASSERT_EQ(CountItems(december), 1);
    const ScheduleItem saved = ReadItem(december, 1);
    // Raw fields keep their padding: the ten characters of the time fill a field of twelve, and
    // ALL one of five.
    EXPECT_EQ(saved.Time, "9:05:00 AM  ");
    EXPECT_EQ(saved.AlarmMode, "ALL  ");
    EXPECT_EQ(saved.soundFile(), "NONE");
    EXPECT_EQ(ReadItem(state().AlarmListPath, 1).Description,
              padField("Call the dentist      1", 225));
    EXPECT_EQ(state().AlarmSlots[0], "9:05:00 AM  ");

    // The clock from 9:00:30: one-second ticks until 9:01:00, then a minute.
    EXPECT_EQ(tickUntil(9, 4, 0), 60000);
    EXPECT_TRUE(rec.sound.played.isEmpty());
    EXPECT_TRUE(reminders().isEmpty());
    // Starts with a second tick at 9:04:00, passes the alarm at 9:05 and goes on to 9:07, so a
    // sound or a reminder repeated in a later minute would show in the counts. The item's sound is
    // NONE, yet its mode ALL plays the default sound.
    tickUntil(9, 7, 0);
    EXPECT_EQ(rec.sound.played,
              QStringList{QString::fromStdString((folder() / "vqhelp" / "default.wav").string())});
    ASSERT_EQ(reminders().size(), 1);
    frmReminder* r = reminders()[0];
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->shownText(), "Call the dentist");
    EXPECT_EQ(r->data().category, "Appointment");

    // "Reschedule": the record rewritten, then taken out into the editor.
    QTest::mouseClick(r->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    processEvents();
    EXPECT_TRUE(reminders().isEmpty());
    EXPECT_EQ(CountItems(december), 0);
    // An assertion that stops the test, because the lines below dereference the optional.
    ASSERT_TRUE(HeldItem(folder()).has_value());
    EXPECT_EQ(HeldItem(folder())->description(), "RESCHEDULED -- Call the dentist");
    EXPECT_TRUE(HeldItem(folder())->isComplete());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(text("txtDescription"), "RESCHEDULED -- Call the dentist");
    EXPECT_EQ(text("lblAlarmTime"), "9:05:00 AM");
    // The item has left its month file, so there is no record number for the editor to write back
    // to; applying it adds a record to the file of the new date.
    EXPECT_EQ(state().EditRecordNumber, 0);
    EXPECT_EQ(CountItems(state().AlarmListPath), 0) << "the held item is in no list";

    // A new date, applied: the item lives in November now.
    down("scrMonth");
    // One step down on the month turns 12-21-2026 into 11-21-2026; the day stays, and the new
    // month decides which file gets the record.
    click("Command2");
    const fs::path november = month("11-21-2026");
    ASSERT_EQ(CountItems(november), 1);
    const ScheduleItem moved = ReadItem(november, 1);
    EXPECT_EQ(moved.DateTag, padField("11-21-2026", 25));
    EXPECT_EQ(moved.description(), "RESCHEDULED -- Call the dentist");
    EXPECT_TRUE(moved.isComplete());
    EXPECT_EQ(moved.category(), "Appointment");
    EXPECT_EQ(CountItems(december), 0);
    // A held file left after applying would be a second copy of the item that now lives in
    // November.
    EXPECT_FALSE(fs::exists(held()));
}

TEST_F(AlarmClock, EveryAlarmOnceAcrossTheOneSecondPhaseAndEachItsOwnWindow) {
    const fs::path f = month(kToday);
    EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                        .time = "9:00:00 AM",
                                        .text = "first",
                                        .mode = "ALL",
                                        .sound = "/snd/bell.wav"})));
    EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                        .time = "9:00:00 AM",
                                        .text = "second",
                                        .mode = "ALL",
                                        .sound = "/snd/bell.wav"})));
    EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                        .time = "9:01:00 AM",
                                        .text = "sound only",
                                        .mode = "SOUND",
                                        .sound = "/snd/bell.wav"})));
    // The items were appended straight to the month file, not through the editor, so the day's
    // list and its slots have to be built before the clock runs.
    BuildAlarmList(state());
    clock().set({{2026, 12, 21}, 9, 0, 12}); // started inside the alarms' minute
    // From 9:00:12 the ticks come every second up to 9:01:00, so 48 of them fall into the minute
    // of the first two alarms, and each alarm may be served by only one of them.
    tickUntil(9, 3, 0);
    // One sound in each minute: the second of 9:00 would replace the first.
    EXPECT_EQ(rec.sound.played, QStringList({"/snd/bell.wav", "/snd/bell.wav"}));
    // Three alarms give two windows, as the mode SOUND opens none.
    ASSERT_EQ(reminders().size(), 2);
    QStringList shown;
    for (frmReminder* r : reminders())
        shown << r->shownText();
    // Both are due in the same minute and their order is not the point here, so the texts are
    // sorted before comparing.
    shown.sort();
    EXPECT_EQ(shown, QStringList({"first", "second"}));
}

TEST_F(AlarmClock, TheToolBarTimerTakesTheIntervalOfEachTick) {
    frmOptionBar bar(shell());
    clock().set({{2026, 12, 21}, 9, 0, 58});
    bar.AlarmClockTick();
    // Until a tick has met second 0 the clock is polled each second; from then on the interval
    // reaches to the next full minute.
    EXPECT_EQ(bar.alarmTimer()->interval(), 1000);
    clock().set({{2026, 12, 21}, 9, 1, 0});
    bar.AlarmClockTick();
    EXPECT_EQ(bar.alarmTimer()->interval(), 60000);
    clock().set({{2026, 12, 21}, 9, 2, 1});
    bar.AlarmClockTick();
    // A tick one second late asks for 60 - 1 = 59 seconds, so the lateness does not add up from
    // minute to minute.
    EXPECT_EQ(bar.alarmTimer()->interval(), 59000);
    // Qt's default coarse timer may be off by 5 percent, which is three seconds in a minute.
    EXPECT_EQ(bar.alarmTimer()->timerType(), Qt::PreciseTimer);
}

TEST_F(AlarmClock, AfterASimulatedSuspendTheMissedRemindersOpenInTimeOrderWithOneSound) {
    const fs::path f = month(kToday);
    // The later alarm is stored first, so the order of the windows checked below cannot come from
    // the order of the records.
    EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                        .time = "9:40:00 AM",
                                        .text = "later",
                                        .mode = "ALL",
                                        .sound = "/snd/late.wav"})));
    EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                        .time = "9:10:00 AM",
                                        .text = "earlier",
                                        .mode = "ALL",
                                        .sound = "/snd/early.wav"})));
    BuildAlarmList(state());
    frmOptionBar bar(shell());
    clock().set({{2026, 12, 21}, 9, 0, 0});
    // This tick at 9:00:00 finds nothing due and marks where the clock stood before the sleep;
    // both alarms fall between it and the next tick.
    bar.AlarmClockTick();
    ASSERT_EQ(bar.alarmTimer()->interval(), 60000);
    // The machine sleeps; the timer's next tick comes after waking at 9:55:20.
    clock().set({{2026, 12, 21}, 9, 55, 20});
    bar.AlarmClockTick();
    ASSERT_EQ(reminders().size(), 2);
    EXPECT_EQ(reminders()[0]->shownText(), "earlier");
    EXPECT_EQ(reminders()[1]->shownText(), "later");
    // The reminder shows the alarm's own time, not the 9:55 at which it opened.
    EXPECT_EQ(reminders()[0]->findChild<QLabel*>("lblTime")->text(), "9:10:00 AM  ");
    // Of the two missed alarms, the sound is that of the later one, due at 9:40.
    EXPECT_EQ(rec.sound.played, QStringList{"/snd/late.wav"}) << "one sound for the lot";
    EXPECT_EQ(bar.alarmTimer()->interval(), 40000) << "the next tick at second 0";
    clock().advanceSeconds(40);
    bar.AlarmClockTick();
    EXPECT_EQ(reminders().size(), 2) << "served once";
    EXPECT_EQ(bar.alarmTimer()->interval(), 60000);
}

TEST_F(AlarmClock, WakingFromASuspendTicksAtOnceOnLogindsWordOnly) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon is needed (scripts/deps.sh installs it)";
    QDBusConnection logind = bus.connect("logind");
    // The test takes logind's name on its private bus, so signals sent over this connection count
    // as logind's own.
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
    const fs::path f = month(kToday);
    EXPECT_TRUE(AppendItem(
        f, MakeItem({.tag = kToday, .time = "9:10:00 AM", .text = "missed", .mode = "MSG"})));
    BuildAlarmList(state());
    frmOptionBar bar(shell());
    SleepWatch watch(bus.connect("program"));
    ASSERT_TRUE(watch.watching());
    // Waking calls the same slot as the timer, so missed alarms and the next interval are handled
    // in one place.
    QObject::connect(&watch, &SleepWatch::woke, &bar, &frmOptionBar::AlarmClockTick);
    clock().set({{2026, 12, 21}, 9, 0, 0});
    bar.AlarmClockTick();

    // logind sends PrepareForSleep twice: with true before the machine sleeps and with false after
    // it has woken.
    const auto sleepSignal = [](bool starting) {
        QDBusMessage m = QDBusMessage::createSignal(
            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        m << starting;
        return m;
    };
    // Thirty rounds with 5 ms of sleep give messages at least 150 ms to arrive; without that wait,
    // finding no reminder would prove nothing.
    const auto settle = [] {
        for (int i = 0; i < 30; ++i) {
            processEvents();
            QThread::msleep(5);
        }
    };
    clock().set({{2026, 12, 21}, 9, 30, 12});
    // Another program saying so is not logind.
    bus.connect("other").send(sleepSignal(false));
    logind.send(sleepSignal(true)); // going to sleep: nothing yet
    settle();
    // Neither the other program's waking signal nor logind's signal for going to sleep may have
    // caused a tick, although the alarm of 9:10 is overdue at 9:30:12.
    EXPECT_TRUE(reminders().isEmpty());
    logind.send(sleepSignal(false));
    for (int i = 0; i < 200 && reminders().isEmpty(); ++i)
        settle();
    ASSERT_EQ(reminders().size(), 1);
    EXPECT_EQ(reminders()[0]->shownText(), "missed");
    // Waking at second 12 leaves 60 - 12 = 48 seconds to the next full minute.
    EXPECT_EQ(bar.alarmTimer()->interval(), 48000) << "and back on second 0";
}
