// The alarm clock's tick without a window: when a slot falls due, the two
// timer phases, one handling per minute, the midnight rebuild.
#include "alarm_fixtures.h"
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "store/fields.h"
#include "store/storage.h"
#include "support/passthrough_storage.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::test;

namespace {

// The second defaults to 0, so at(kMon, 9, 5) is the tick on the minute itself; tests that need
// the one-second phase or a late tick pass the second.
DateTime at(const Date& d, int h, int m, int s = 0) {
    return {d, h, m, s};
}
// kMon and kTue are the same days as the date keys kMonday and kTuesday of the fixtures. Ticks
// take the Date and items carry the key, so the two pairs must stay in step.
constexpr Date kMon{2026, 12, 21}, kTue{2026, 12, 22};

// Keeps the order in which the tick returned its alarms, so a comparison checks order as well as
// membership. Slots count from 1: slot 1 is AlarmSlots[0].
std::vector<int> slotsOf(const AlarmTick& t) {
    std::vector<int> out;
    for (const auto& a : t.alarms)
        out.push_back(a.slot);
    return out;
}

// Counts every file access, so a test can say a tick touched nothing.
class CountingStorage final : public test::PassThroughStorage {
public:
    // Raised before the call is passed on, through the comma operator, so an access that fails is
    // counted too, while the caller still gets the real result.
    int calls = 0;
    std::optional<std::uint64_t> size(const fs::path& p) override {
        return ++calls, PassThroughStorage::size(p);
    }
    Status length(const fs::path& p, std::optional<std::uint64_t>& o) override {
        return ++calls, PassThroughStorage::length(p, o);
    }
    Status readAll(const fs::path& p, std::string& o) override {
        return ++calls, PassThroughStorage::readAll(p, o);
    }
    Status readAt(const fs::path& p, std::uint64_t off, std::size_t n, std::string& o) override {
        return ++calls, PassThroughStorage::readAt(p, off, n, o);
    }
    Status writeAt(const fs::path& p, std::uint64_t off, std::string_view d) override {
        return ++calls, PassThroughStorage::writeAt(p, off, d);
    }
    Status append(const fs::path& p, std::string_view d, std::size_t r) override {
        return ++calls, PassThroughStorage::append(p, d, r);
    }
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override {
        return ++calls, PassThroughStorage::replace(t, d, s);
    }
    Status touch(const fs::path& p) override { return ++calls, PassThroughStorage::touch(p); }
    Status remove(const fs::path& p) override { return ++calls, PassThroughStorage::remove(p); }
    Status makeDirs(const fs::path& p) override { return ++calls, PassThroughStorage::makeDirs(p); }
    std::vector<DirEntry> list(const fs::path& d) override {
        return ++calls, PassThroughStorage::list(d);
    }
};

} // namespace

// SlotTime turns the 12-hour text into a 24-hour pair: 9:05 PM gives 21 and 5, 12:00 AM gives 0
// and 0, 12:30 PM stays 12 and 30. Seconds, the blank before AM or PM and trailing blanks may be
// left out. A lower-case pm, a one-digit minute and hour 13 are refused. "00:00:00 AM" marks an
// empty slot and must not be read as midnight, or each empty slot would ring at 0:00.
TEST(SlotTime, ReadsTheStoredFormAndLenientVariantsButNeverTheEmptySlot) {
    const struct {
        const char* text;
        int hour, minute; // -1: never due
    } cases[] = {
        {"9:05:00 PM  ", 21, 5},  {"12:00:00 AM ", 0, 0},  {"12:30:00 PM ", 12, 30},
        {"10:59:00 AM ", 10, 59}, {"09:05:00 AM", 9, 5},   {"9:05 AM", 9, 5},
        {"9:05:00AM", 9, 5},      {"00:00:00 AM", -1, -1}, {"", -1, -1},
        {"13:00:00 PM", -1, -1},  {"9:05:00 pm", -1, -1},  {"9:5:00 AM", -1, -1},
        {"garbage", -1, -1},
    };
    for (const auto& c : cases) {
        const auto t = SlotTime(c.text);
        if (c.hour < 0) {
            EXPECT_FALSE(t.has_value()) << c.text;
        } else {
            // Must stop the test here, because the next check dereferences the optional, which is
            // undefined when it is empty.
            ASSERT_TRUE(t.has_value()) << c.text;
            EXPECT_EQ(*t, std::make_pair(c.hour, c.minute)) << c.text;
        }
    }
    EXPECT_TRUE(SlotFallsDue("9:05:00 PM  ", 21, 5));
    EXPECT_FALSE(SlotFallsDue("9:05:00 PM  ", 9, 5)); // the half of the day counts
}

// The ticks share f.state, so their order matters. Seconds 58 and 59 belong to the starting phase
// and ask for 1000 ms; the tick at 9:01:00 ends that phase. From then on the interval is what is
// left of the minute: at second 1 it is 60000 - 1000 = 59000, at second 30 it is 30000.
TEST(AlarmTick, OneSecondTicksUntilSecondZeroThenOneAtEachSecondZero) {
    AlarmFolder f;
    BuildAlarmList(f.state);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 0, 58)).intervalMs, 1000);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 0, 59)).intervalMs, 1000);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 1, 0)).intervalMs, 60000);
    // A tick late by a second, or after the clock jumped by half a minute, is
    // followed by one at the next second 0.
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 2, 1)).intervalMs, 59000);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 3, 30)).intervalMs, 30000);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 4, 0)).intervalMs, 60000);
}

// The first item gives no time and so gets MakeItem's 9:05 AM, which makes it slot 1; the 9:06
// item is slot 2.
TEST(AlarmTick, EachAlarmOnceInItsMinuteAcrossTheOneSecondPhase) {
    AlarmFolder f;
    f.add(f.month(),
          MakeItem(
              {.tag = kMonday, .text = "at five past", .mode = "ALL", .sound = "/snd/bell.wav"}));
    f.add(f.month(), MakeItem({.tag = kMonday,
                               .time = "9:06:00 AM",
                               .text = "at six past",
                               .mode = "MSG",
                               .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);

    // Started at 9:05:20: forty one-second ticks fall in the alarm's minute.
    std::vector<int> seen;
    // The same slot matches the clock on all forty of these ticks. It is reported once only
    // because the state remembers between calls that the minute was handled.
    for (int s = 20; s < 60; ++s)
        for (int slot : slotsOf(PlanAlarmClockTick(f.state, at(kMon, 9, 5, s))))
            seen.push_back(slot);
    EXPECT_EQ(seen, std::vector<int>{1});
    for (int slot : slotsOf(PlanAlarmClockTick(f.state, at(kMon, 9, 6, 0))))
        seen.push_back(slot);
    // 9:07 has no alarm. This tick shows that slot 2 is not handed out again in the minute after
    // its own.
    for (int slot : slotsOf(PlanAlarmClockTick(f.state, at(kMon, 9, 7, 0))))
        seen.push_back(slot);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// SOUND gives a sound only, MSG a message only and ALL both. An unknown mode such as BEEP, and an
// item with no mode given, yield no alarm, so records 5 and 6 are absent although their time is
// 9:05 as well.
TEST(AlarmTick, WhatADueSlotDoesByItsMode) {
    AlarmFolder f;
    ScheduleItem noFile =
        MakeItem({.tag = kMonday, .text = "no file", .mode = "SOUND", .sound = "/snd/bell.wav"});
    noFile.SoundFile = "";
    ScheduleItem none =
        MakeItem({.tag = kMonday, .text = "none", .mode = "SOUND", .sound = "/snd/bell.wav"});
    // The word is matched without regard to case: "nOnE" counts as no sound file, just like the
    // empty string above, and leads to the default sound.
    none.SoundFile = "nOnE";
    f.add(f.month(), noFile);
    f.add(f.month(), none);
    f.add(f.month(),
          MakeItem({.tag = kMonday, .text = "both", .mode = "ALL", .sound = "/snd/bell.wav"}));
    f.add(f.month(),
          MakeItem({.tag = kMonday, .text = "window", .mode = "MSG", .sound = "/snd/bell.wav"}));
    f.add(f.month(),
          MakeItem({.tag = kMonday, .text = "odd mode", .mode = "BEEP", .sound = "/snd/bell.wav"}));
    f.add(f.month(), MakeItem({.tag = kMonday, .text = "silent", .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);

    const AlarmTick t = PlanAlarmClockTick(f.state, at(kMon, 9, 5));
    // Stops the test if the count is wrong, since the lines below index alarms 0 to 3. Index 2 is
    // therefore slot 3, the item "both".
    ASSERT_EQ(slotsOf(t), (std::vector<int>{1, 2, 3, 4}));
    // The fallback sound lies under the program folder. Only the path is compared here; the test
    // does not create the file.
    const fs::path def = f.dir.path() / "vqhelp" / "default.wav";
    EXPECT_TRUE(t.alarms[0].sound && !t.alarms[0].message);
    EXPECT_EQ(t.alarms[0].soundFile, def);
    EXPECT_EQ(t.alarms[1].soundFile, def);
    EXPECT_TRUE(t.alarms[2].sound && t.alarms[2].message);
    EXPECT_EQ(t.alarms[2].soundFile, fs::path("/snd/bell.wav"));
    EXPECT_EQ(t.alarms[2].reminder.text, "both");
    // The key is the record number in the month file, a slash and the date tag padded to 25
    // characters. It reads 3 because "both" was the third item added to that file.
    EXPECT_EQ(t.alarms[2].reminder.key, "3/" + padField(kMonday, 25));
    EXPECT_TRUE(!t.alarms[3].sound && t.alarms[3].message);
}

// Twenty items of one day make twenty slots: 1 to 12 ring at 9:05, 13 to 15 have no alarm, and 16
// to 20 ring at 3 PM. A limit of fifteen slots would lose the last five, and a limit on alarms per
// tick would shorten the first result.
TEST(AlarmTick, ItemsPastTheFifteenthAlarmAndEveryMessageAlarmOfATickCounts) {
    AlarmFolder f;
    // Twelve pop-ups due at 9:05 (no cap of ten), then items 16 to 20 with alarms.
    for (int i = 1; i <= 12; ++i)
        f.add(f.month(), MakeItem({.tag = kMonday,
                                   .text = "pop " + std::to_string(i),
                                   .mode = "MSG",
                                   .sound = "/snd/bell.wav"}));
    for (int i = 13; i <= 15; ++i)
        f.add(f.month(), MakeItem({.tag = kMonday, .text = "quiet", .sound = "/snd/bell.wav"}));
    for (int i = 16; i <= 20; ++i)
        f.add(f.month(), MakeItem({.tag = kMonday,
                                   .time = "3:00:00 PM",
                                   .text = "late",
                                   .mode = "ALL",
                                   .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);

    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 5)).alarms.size(), 12u);
    std::vector<int> slots; // of every alarm after 9:05
    // Walks the rest of the day a minute at a time, from 546 (9:06) to 1439 (23:59). Minute 900
    // becomes hour 15, minute 0, the only one at which the late items are due.
    for (int m = 9 * 60 + 6; m < 24 * 60; ++m)
        for (const DueAlarm& a : PlanAlarmClockTick(f.state, at(kMon, m / 60, m % 60)).alarms)
            slots.push_back(a.slot);
    EXPECT_EQ(slots, (std::vector<int>{16, 17, 18, 19, 20})) << "records 16 to 20, at 3 PM, once";
}

// The slots live in memory and the records on disk, so the two can disagree. The tick takes the
// time from the slot, then reads the record and checks its tag before it hands out an alarm.
TEST(AlarmTick, ADueSlotWhoseRecordIsNotTodaysIsSkipped) {
    AlarmFolder f;
    f.add(f.month(),
          MakeItem({.tag = kMonday, .text = "today", .mode = "ALL", .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);
    // The list on disk says another day (as after a failed rebuild).
    writeFile(f.list(), MakeItem({.tag = "12-20-2026",
                                  .text = "yesterday      1",
                                  .mode = "ALL",
                                  .sound = "/snd/bell.wav"})
                            .encode());
    // Slot 1 still says 9:05 from the build, so it does fall due; the alarm is dropped because the
    // record's tag, 12-20-2026, is not the day of the tick.
    EXPECT_TRUE(PlanAlarmClockTick(f.state, at(kMon, 9, 5)).alarms.empty());
    // A recurring tag passes whatever its weekday: the list holds only today's.
    writeFile(f.list(), MakeItem({.tag = "EVERYTHU",
                                  .text = "any recurring      1",
                                  .mode = "ALL",
                                  .sound = "/snd/bell.wav"})
                            .encode());
    // The 9:05 minute has been handled by the tick above, so the slot is moved to 9:06 to fall due
    // again. The record on disk still carries 9:05: it is the slot that decides when an alarm
    // rings.
    f.state.AlarmSlots[0] = "9:06:00 AM";
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 6)).alarms.size(), 1u);
}

// Ticks run all day long, so one with nothing due must be answered from the slots in memory alone.
TEST(AlarmTick, ATickWithNoDueSlotTouchesNoFile) {
    AlarmFolder f;
    f.add(f.month(), MakeItem({.tag = kMonday,
                               .time = "3:00:00 PM",
                               .text = "later",
                               .mode = "ALL",
                               .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);
    // Created after the build so that the build's own reads and writes are not counted. It is not
    // handed to the tick; the test relies on its construction to put it in the path of the file
    // calls.
    CountingStorage counting;
    PlanAlarmClockTick(f.state, at(kMon, 9, 5, 10));
    PlanAlarmClockTick(f.state, at(kMon, 9, 6, 0));
    EXPECT_EQ(counting.calls, 0);
    // The jump from 9:06 to 15:00 leaves many minutes to catch up, but no slot lies in them, so
    // the single read belongs to the 3 PM alarm.
    PlanAlarmClockTick(f.state, at(kMon, 15, 0, 0));
    EXPECT_EQ(counting.calls, 1) << "a due slot costs one read of the list";
}

// Monday's list holds "monday late" and "monday midnight". At 0:00 on Tuesday the second of these
// matches the clock, so checking the slots before the rebuild would ring Monday's recurring alarm
// a day late and leave out both of Tuesday's.
TEST(AlarmTick, MidnightRebuildsTheListBeforeTheSlotsAreChecked) {
    AlarmFolder f;
    f.add(f.month(), MakeItem({.tag = kMonday,
                               .time = "11:59:00 PM",
                               .text = "monday late",
                               .mode = "MSG",
                               .sound = "/snd/bell.wav"}));
    f.add(f.month(), MakeItem({.tag = kTuesday,
                               .time = "12:00:00 AM",
                               .text = "tuesday first thing",
                               .mode = "MSG",
                               .sound = "/snd/bell.wav"}));
    f.add(f.recurring(), MakeItem({.tag = "EVERYMON",
                                   .time = "12:00:00 AM",
                                   .text = "monday midnight",
                                   .mode = "MSG",
                                   .sound = "/snd/bell.wav"}));
    f.add(f.recurring(), MakeItem({.tag = "EVERYTUE",
                                   .time = "12:00:00 AM",
                                   .text = "tuesday midnight",
                                   .mode = "MSG",
                                   .sound = "/snd/bell.wav"}));
    // BuildAlarmList takes its day from the fake clock, while the tick gets its time as an
    // argument. A test that changes the day must move both, or the rebuild would make the list of
    // the wrong day.
    f.dir.clock().set(at(kMon, 23, 58));
    BuildAlarmList(f.state);

    // at(0) throws when no alarm came, so the test fails cleanly instead of reading past the end.
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 23, 59)).alarms.at(0).reminder.text,
              "monday late");
    f.dir.clock().set(at(kTue, 0, 0));
    const AlarmTick t = PlanAlarmClockTick(f.state, at(kTue, 0, 0));
    EXPECT_TRUE(t.rebuilt);
    EXPECT_EQ(f.state.AlarmListDate, kTuesday);
    // Two alarms, not three: the EVERYMON item is not in Tuesday's list. The month file's item
    // comes before the recurring one of the same time.
    ASSERT_EQ(t.alarms.size(), 2u);
    EXPECT_EQ(t.alarms[0].reminder.text, "tuesday first thing");
    EXPECT_EQ(t.alarms[1].reminder.text, "tuesday midnight");
}

// A tick serves the minutes since the last one it handled, not only its own. Comparing the slots
// with 9:06 alone would lose the 9:05 alarm for good.
TEST(AlarmTick, ALateTimerCatchesUpTheMinuteItSteppedOver) {
    AlarmFolder f;
    f.add(
        f.month(),
        MakeItem({.tag = kMonday, .text = "five past", .mode = "SOUND", .sound = "/snd/bell.wav"}));
    BuildAlarmList(f.state);
    // Sets the last handled minute to 9:04; without this tick there would be no earlier point from
    // which to catch up.
    PlanAlarmClockTick(f.state, at(kMon, 9, 4, 0));
    // The next tick came at 9:06:00.5 instead of 9:05:00.
    const AlarmTick t = PlanAlarmClockTick(f.state, at(kMon, 9, 6, 0));
    EXPECT_EQ(slotsOf(t), std::vector<int>{1});
    EXPECT_TRUE(PlanAlarmClockTick(f.state, at(kMon, 9, 7, 0)).alarms.empty());
    // A much longer sleep does not replay old alarms.
    PlanAlarmClockTick(f.state, at(kMon, 8, 0, 0)); // clock set back: starts afresh
    // The only alarm, 9:05, was already served by the tick at 9:06, so the jump from 8:00 to 9:30
    // has nothing left to give. An alarm not yet served would come late, as the suspend test
    // further down shows.
    EXPECT_TRUE(PlanAlarmClockTick(f.state, at(kMon, 9, 30, 0)).alarms.empty());
}

// The last tick was on Monday at 22:00 and the next comes on Tuesday at 8:00, so no tick at
// midnight does the rebuild. The change of date must trigger it, and the alarm of the waking
// minute must be found in the new list.
TEST(AlarmTick, ATickAfterSleepingOverMidnightRebuildsForTheNewDay) {
    AlarmFolder f;
    f.add(f.month(), MakeItem({.tag = kTuesday,
                               .time = "8:00:00 AM",
                               .text = "tuesday at eight",
                               .mode = "MSG",
                               .sound = "/snd/bell.wav"}));
    f.dir.clock().set(at(kMon, 22, 0));
    BuildAlarmList(f.state);
    PlanAlarmClockTick(f.state, at(kMon, 22, 0));
    f.dir.clock().set(at(kTue, 8, 0));
    const AlarmTick t = PlanAlarmClockTick(f.state, at(kTue, 8, 0));
    EXPECT_TRUE(t.rebuilt);
    ASSERT_EQ(t.alarms.size(), 1u);
    EXPECT_EQ(t.alarms[0].reminder.text, "tuesday at eight");
}

namespace {

// Adds " (late)" to alarms handed out after their own minute, so one comparison covers text, order
// and lateness.
std::vector<std::string> textsOf(const AlarmTick& t) {
    std::vector<std::string> out;
    for (const auto& a : t.alarms)
        out.push_back(a.reminder.text + (a.late ? " (late)" : ""));
    return out;
}

// Writes an item to the month file or the recurring file, whichever path is given. The list does
// not change until the next BuildAlarmList, so call this before the build.
void addAlarm(AlarmFolder& f, const fs::path& file, const std::string& tag, const char* time,
              const char* text, const char* mode = "MSG") {
    f.add(
        file,
        MakeItem({.tag = tag, .time = time, .text = text, .mode = mode, .sound = "/snd/bell.wav"}));
}

} // namespace

// The items stand in the file as 9:20, 9:05, 9:20, 10:10, so the expected order shows sorting by
// time and not by record. The two "second" items are identical, yet each is an item of its own and
// must come.
TEST(AlarmTick, AfterASuspendEveryMissedAlarmOfTodayComesOnceInTimeOrder) {
    AlarmFolder f;
    addAlarm(f, f.month(), kMonday, "9:20:00 AM", "second");
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "first", "ALL");
    addAlarm(f, f.month(), kMonday, "9:20:00 AM", "second");
    addAlarm(f, f.month(), kMonday, "10:10:00 AM", "after waking");
    BuildAlarmList(f.state);
    PlanAlarmClockTick(f.state, at(kMon, 9, 0, 0));
    // Asleep from 9:00 to 9:45:37.
    const AlarmTick woke = PlanAlarmClockTick(f.state, at(kMon, 9, 45, 37));
    EXPECT_EQ(textsOf(woke),
              (std::vector<std::string>{"first (late)", "second (late)", "second (late)"}));
    // Waking at second 37 leaves 60 - 37 = 23 seconds to the next full minute.
    EXPECT_EQ(woke.intervalMs, 23000) << "back on second 0";
    std::vector<std::string> after;
    // m counts minutes from 9:00 and runs from 46 to 74, that is from 9:46 to 10:14. Only the
    // 10:10 alarm is left, and it comes without the late mark because its own minute gets a tick.
    for (int m = 46; m < 60 + 15; ++m)
        for (const auto& t : textsOf(PlanAlarmClockTick(f.state, at(kMon, 9 + m / 60, m % 60))))
            after.push_back(t);
    EXPECT_EQ(after, std::vector<std::string>{"after waking"});
}

// The old list must be used up before the rebuild replaces it. Of Monday's list only 11:30 PM lies
// after the last tick at 22:00; its 3:00 and 6:00 AM items were before it and are not served.
// Tuesday's list then gives 6:00 and 7:00, in time order although the 7:00 item comes from the
// month file, which is listed first.
TEST(AlarmTick, ASleepOverMidnightServesTheRestOfTheListsDayThenTheNewDays) {
    AlarmFolder f;
    addAlarm(f, f.month(), kMonday, "11:30:00 PM", "monday late");
    addAlarm(f, f.month(), kTuesday, "7:00:00 AM", "tuesday early");
    addAlarm(f, f.recurring(), "EVERYMON", "3:00:00 AM", "mondays only");
    addAlarm(f, f.recurring(), "EVERYDAY", "6:00:00 AM", "every day");
    f.dir.clock().set(at(kMon, 22, 0));
    BuildAlarmList(f.state);
    PlanAlarmClockTick(f.state, at(kMon, 22, 0));
    f.dir.clock().set(at(kTue, 8, 0, 5));
    const AlarmTick t = PlanAlarmClockTick(f.state, at(kTue, 8, 0, 5));
    EXPECT_TRUE(t.rebuilt);
    EXPECT_EQ(textsOf(t), (std::vector<std::string>{"monday late (late)", "every day (late)",
                                                    "tuesday early (late)"}));
}

// Asleep from Monday 9:00 to Thursday 10:00. Monday's 9:30 comes from the list held before the
// sleep and Thursday's from the rebuild on waking. No list was ever built for the two days
// between, so two alarms come and not four.
TEST(AlarmTick, ADaysLongSleepServesNoDayWithoutAList) {
    AlarmFolder f;
    addAlarm(f, f.recurring(), "EVERYDAY", "9:30:00 AM", "daily");
    f.dir.clock().set(at(kMon, 9, 0));
    BuildAlarmList(f.state);
    PlanAlarmClockTick(f.state, at(kMon, 9, 0));
    constexpr Date kThursday{2026, 12, 24};
    f.dir.clock().set(at(kThursday, 10, 0));
    EXPECT_EQ(textsOf(PlanAlarmClockTick(f.state, at(kThursday, 10, 0))),
              (std::vector<std::string>{"daily (late)", "daily (late)"}))
        << "Monday's and Thursday's, not Tuesday's or Wednesday's";
}

// What was served has to outlive both the clock going back and a rebuild, or setting the clock
// back five minutes would ring the same alarms twice.
TEST(AlarmTick, AClockSetBackNeverRepeatsAnAlarmServedButServesNewOnes) {
    AlarmFolder f;
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "twin");
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "twin");
    BuildAlarmList(f.state);
    EXPECT_EQ(PlanAlarmClockTick(f.state, at(kMon, 9, 5)).alarms.size(), 2u) << "both twins";

    // Set back to 9:00; an item added meanwhile, before the others in the file.
    f.dir.clock().set(at(kMon, 9, 0));
    // Empties the month file so that "new" becomes record 1. The twins move from records 1 and 2
    // to 2 and 3, so neither slot nor record number can tell what has been served.
    writeFile(f.month(), "");
    addAlarm(f, f.month(), kMonday, "9:07:00 AM", "new");
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "twin");
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "twin");
    addAlarm(f, f.month(), kMonday, "9:05:00 AM", "triplet of the twins");
    BuildAlarmList(f.state);
    std::vector<std::string> seen;
    for (int m = 0; m <= 10; ++m)
        for (const auto& t : textsOf(PlanAlarmClockTick(f.state, at(kMon, 9, m))))
            seen.push_back(t);
    // At 9:05 three slots fall due: both twins are held back as served, and the third item, of the
    // same time but another text, comes. "new" follows at 9:07.
    EXPECT_EQ(seen, (std::vector<std::string>{"triplet of the twins", "new"}));
}
