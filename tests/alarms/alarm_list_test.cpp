// Today's alarm list: which items it copies, the bytes of each copy, and the
// 15 slots the clock watches.
#include "alarm_fixtures.h"
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "store/fields.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::test;

TEST(AlarmList, CopiesTodaysItemsThenRecurringOnesWithTheirRecordNumbers) {
    AlarmFolder f;
    for (int i = 1; i <= 11; ++i)
        f.add(f.month(),
              MakeItem(
                  {.tag = "12-20-2026", .text = "other day " + std::to_string(i), .mode = "ALL"}));
    const ScheduleItem twelfth = MakeItem(
        {.tag = kMonday, .time = "10:30:00 AM", .text = "  Call the dentist  ", .mode = "MSG"});
    f.add(f.month(), twelfth);
    f.add(f.month(), MakeItem({.tag = "12-25-2026", .text = "Christmas", .mode = "ALL"}));
    f.add(f.recurring(), MakeItem({.tag = "EVERYTUE", .text = "tuesdays only", .mode = "ALL"}));
    f.add(f.recurring(),
          MakeItem({.tag = "EVERYDAY", .time = "8:00:00 AM", .text = "   water the plants  "}));
    f.add(f.recurring(),
          MakeItem(
              {.tag = "EVERYMON", .time = "9:00:00 AM", .text = "team meeting", .mode = "SOUND"}));

    BuildAlarmList(f.state);

    // Record 12 of the month file: trimmed text, six spaces, "12", spaces to 225;
    // every other field as stored. Recurring texts keep their leading blanks.
    auto entry = [](ScheduleItem it, const std::string& description) {
        it.Description = description;
        return it.encode();
    };
    const std::string expected =
        entry(twelfth, padField("Call the dentist      12", 225)) +
        entry(MakeItem({.tag = "EVERYDAY", .time = "8:00:00 AM", .text = ""}),
              padField("   water the plants      2", 225)) +
        entry(MakeItem({.tag = "EVERYMON", .time = "9:00:00 AM", .text = "", .mode = "SOUND"}),
              padField("team meeting      3", 225));
    EXPECT_EQ(readFile(f.list()), expected);
    EXPECT_EQ(f.state.CurrentMonthFile, f.month());
    EXPECT_EQ(f.state.AlarmListDate, kMonday);

    // Its reminder shows the text and names record 12 by the stored DateTag.
    const ReminderData r = ReminderDataOf(ReadItem(f.list(), 1));
    EXPECT_EQ(r.text, "Call the dentist");
    EXPECT_EQ(r.key, "12/" + padField(kMonday, 25));
    EXPECT_EQ(r.category, "Meeting");
    EXPECT_EQ(r.date, kMonday);
    EXPECT_EQ(r.time, "10:30:00 AM ");
    EXPECT_EQ(KeyRecordValue(r.key), 12);
    EXPECT_EQ(KeyFilePath(f.dir.path(), r.key), f.month());
}

TEST(AlarmList, FifteenSlotsFollowTheFirstFifteenRecords) {
    AlarmFolder f;
    for (int i = 1; i <= 20; ++i) {
        const bool alarm = i != 3 && (i <= 5 || i >= 16);
        f.add(f.month(), MakeItem({.tag = kMonday,
                                   .time = std::to_string(i % 12 + 1) + ":15:00 PM",
                                   .text = "item " + std::to_string(i),
                                   .mode = alarm ? "ALL" : "NONE"}));
    }
    f.state.AlarmSlots.fill("stale");
    BuildAlarmList(f.state);

    EXPECT_EQ(f.state.AlarmSlotCount, 15);
    EXPECT_EQ(CountItems(f.list()), 20);
    EXPECT_EQ(f.state.AlarmSlots[0], "2:15:00 PM  "); // all 12 characters as stored
    EXPECT_EQ(f.state.AlarmSlots[1], "3:15:00 PM  ");
    EXPECT_EQ(f.state.AlarmSlots[2], "00:00:00 AM"); // item 3 has no alarm but keeps slot 3
    EXPECT_EQ(f.state.AlarmSlots[3], "5:15:00 PM  ");
    for (int i = 6; i <= 15; ++i)
        EXPECT_EQ(f.state.AlarmSlots[i - 1], "00:00:00 AM") << i;
}

TEST(AlarmList, MissingMonthFileIsCreatedAndAnEmptyDayLeavesNoList) {
    AlarmFolder f;
    writeFile(f.list(), std::string(392 * 2, 'x')); // yesterday's list
    BuildAlarmList(f.state);
    EXPECT_TRUE(fs::exists(f.month()));
    EXPECT_TRUE(fs::exists(f.recurring()));
    EXPECT_EQ(fs::file_size(f.month()), 0u);
    EXPECT_FALSE(fs::exists(f.list()));
    for (const auto& s : f.state.AlarmSlots)
        EXPECT_EQ(s, "00:00:00 AM");

    f.add(f.recurring(), MakeItem({.tag = "EVERYDAY", .text = "daily", .mode = "ALL"}));
    BuildAlarmList(f.state);
    EXPECT_EQ(CountItems(f.list()), 1);
    EXPECT_EQ(f.state.AlarmSlots[0], "9:05:00 AM  ");
}

TEST(AlarmList, AnOverlongRescheduledTextStillCarriesItsRecordNumber) {
    AlarmFolder f;
    for (int i = 1; i <= 6; ++i)
        f.add(f.month(), MakeItem({.tag = "12-01-2026", .text = "x", .mode = "ALL"}));
    const std::string text = "RESCHEDULED -- " + std::string(210, 'a'); // 225 characters
    f.add(f.month(), MakeItem({.tag = kMonday, .text = text, .mode = "ALL"}));
    BuildAlarmList(f.state);
    const std::string d = ReadItem(f.list(), 1).Description;
    EXPECT_EQ(d, text.substr(0, 214) + "      7" + std::string(4, ' '));
    EXPECT_EQ(ReminderDataOf(ReadItem(f.list(), 1)).key, "7/" + padField(kMonday, 25));
}
