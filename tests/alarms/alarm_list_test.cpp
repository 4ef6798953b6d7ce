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
        f.add(f.month(), Item("12-20-2026", "other day " + std::to_string(i)));
    const ScheduleItem twelfth = Item(kMonday, "  Call the dentist  ", "10:30:00 AM", "MSG");
    f.add(f.month(), twelfth);
    f.add(f.month(), Item("12-25-2026", "Christmas"));
    f.add(f.recurring(), Item("EVERYTUE", "tuesdays only"));
    f.add(f.recurring(), Item("EVERYDAY", "   water the plants  ", "8:00:00 AM", "NONE"));
    f.add(f.recurring(), Item("EVERYMON", "team meeting", "9:00:00 AM", "SOUND"));

    BuildAlarmList(f.state);

    // Record 12 of the month file: trimmed text, six spaces, "12", spaces to 225;
    // every other field as stored. Recurring texts keep their leading blanks.
    auto entry = [](ScheduleItem it, const std::string& description) {
        it.Description = description;
        return it.encode();
    };
    const std::string expected =
        entry(twelfth, padField("Call the dentist      12", 225)) +
        entry(Item("EVERYDAY", "", "8:00:00 AM", "NONE"),
              padField("   water the plants      2", 225)) +
        entry(Item("EVERYMON", "", "9:00:00 AM", "SOUND"), padField("team meeting      3", 225));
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
        f.add(f.month(), Item(kMonday, "item " + std::to_string(i),
                              std::to_string(i % 12 + 1) + ":15:00 PM", alarm ? "ALL" : "NONE"));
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

    f.add(f.recurring(), Item("EVERYDAY", "daily"));
    BuildAlarmList(f.state);
    EXPECT_EQ(CountItems(f.list()), 1);
    EXPECT_EQ(f.state.AlarmSlots[0], "9:05:00 AM  ");
}

TEST(AlarmList, AnOverlongRescheduledTextStillCarriesItsRecordNumber) {
    AlarmFolder f;
    for (int i = 1; i <= 6; ++i)
        f.add(f.month(), Item("12-01-2026", "x"));
    const std::string text = "RESCHEDULED -- " + std::string(210, 'a'); // 225 characters
    f.add(f.month(), Item(kMonday, text));
    BuildAlarmList(f.state);
    const std::string d = ReadItem(f.list(), 1).Description;
    EXPECT_EQ(d, text.substr(0, 214) + "      7" + std::string(4, ' '));
    EXPECT_EQ(ReminderDataOf(ReadItem(f.list(), 1)).key, "7/" + padField(kMonday, 25));
}
