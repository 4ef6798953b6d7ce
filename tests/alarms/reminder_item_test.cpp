// What a reminder writes: the three outcomes on disk, and finding its item
// when the key has gone stale.
#include "alarm_fixtures.h"
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "alarms/reminder_item.h"
#include "store/fields.h"
#include "store/held_item.h"
#include "support/syscall_faults.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::test;

namespace {

// Three items of today; the alarm list built, the reminder of the one asked.
struct ThreeItems : AlarmFolder {
    // The list is built last because it is made from the items already on disk. All three are due
    // on the same day, so list record n stands for item n of the month file. The second and third
    // take MakeItem's default time, 9:05:00 AM.
    ThreeItems() {
        add(month(),
            MakeItem({.tag = kMonday, .time = "9:00:00 AM", .text = "first", .mode = "MSG"}));
        add(month(), MakeItem({.tag = kMonday, .text = "second", .mode = "MSG"}));
        add(month(),
            MakeItem({.tag = kMonday, .text = "third", .category = "Urgent Item", .mode = "MSG"}));
        BuildAlarmList(state);
    }
    // Reads the list file at the time of the call, with records counted from 1. A test that wants
    // a stale reminder must take it before it changes the files.
    ReminderData reminder(int listRecord) const {
        return ReminderDataOf(ReadItem(list(), listRecord));
    }
};

} // namespace

TEST(ReminderWrites, OkCompleteDeleteAndRescheduleOnDisk) {
    {
        ThreeItems f;
        // Kept to show that writing record 3 leaves the bytes of its neighbour alone.
        const std::string before2 = ReadItem(f.month(), 2).encode();
        ASSERT_EQ(CompleteReminderItem(f.state, f.reminder(3), "third, edited\r\nline two"),
                  ReminderResult::Done);
        ScheduleItem r = ReadItem(f.month(), 3);
        EXPECT_EQ(r.Description, padField("third, edited\r\nline two", 225));
        EXPECT_EQ(r.Complete, "1");
        EXPECT_EQ(r.DateTag, padField(kMonday, 25));
        EXPECT_EQ(r.Time, "9:05:00 AM  ");
        EXPECT_EQ(r.AlarmMode, "MSG  ");
        EXPECT_EQ(ReadItem(f.month(), 2).encode(), before2);
        EXPECT_EQ(f.state.CurrentMonthFile, f.month());
    }
    {
        ThreeItems f;
        // Any number but zero would do here; it makes the reset to 0 after the delete visible.
        f.state.EditRecordNumber = 9;
        ASSERT_EQ(DeleteReminderItem(f.state, f.reminder(2)), ReminderResult::Done);
        EXPECT_EQ(CountItems(f.month()), 2);
        EXPECT_EQ(ReadItem(f.month(), 2).description(), "third");
        EXPECT_EQ(f.state.EditRecordNumber, 0);
        // The list was rebuilt: the former third item is record 2 now.
        EXPECT_EQ(ReminderDataOf(ReadItem(f.list(), 2)).key, "2/" + padField(kMonday, 25));
    }
    {
        ThreeItems f;
        int record = 0;
        // The prefix "RESCHEDULED -- " takes 15 of the 225 bytes of the description, which leaves
        // 210. Of these 214 letters the last four are therefore cut off, and the record keeps its
        // size.
        const std::string text(214, 't');
        ASSERT_EQ(RewriteForReschedule(f.state, f.reminder(1), text, &record),
                  ReminderResult::Done);
        EXPECT_EQ(record, 1);
        ScheduleItem r = ReadItem(f.month(), 1);
        EXPECT_EQ(r.Description, "RESCHEDULED -- " + std::string(210, 't'));
        EXPECT_EQ(r.Complete, "1");
        EXPECT_EQ(r.Time, "9:00:00 AM  ");
    }
}

TEST(ReminderWrites, AStaleKeyStillFindsItsItemAndNeverWritesOverAnother) {
    ThreeItems f;
    const ReminderData third = f.reminder(3); // key 3
    // Deletes straight from the month file without going through the state, so the alarm list is
    // not rebuilt and the reminder keeps its old number 3 while the file has only two records.
    ASSERT_EQ(DeleteItemRecord(f.dir.path(), 1, f.month()), DeleteResult::Deleted);
    // Record 3 no longer exists; "third" is record 2, "second" record 1.
    const std::string second = ReadItem(f.month(), 1).encode();
    ASSERT_EQ(CompleteReminderItem(f.state, third, "third"), ReminderResult::Done);
    EXPECT_EQ(CountItems(f.month()), 2);
    EXPECT_EQ(ReadItem(f.month(), 1).encode(), second);
    EXPECT_TRUE(ReadItem(f.month(), 2).isComplete());

    // Same text, time and date but another category is not the item.
    ThreeItems g;
    // The key still points at the right record and only the category differs. The key alone must
    // not be enough for a write: the fields are compared as well.
    ReminderData wrong = g.reminder(2);
    wrong.category = "Urgent Item";
    const std::string before = readFile(g.month());
    EXPECT_EQ(CompleteReminderItem(g.state, wrong, "x"), ReminderResult::Gone);
    EXPECT_EQ(readFile(g.month()), before);
}

TEST(ReminderWrites, AnItemThatIsGoneWritesNothing) {
    ThreeItems f;
    const ReminderData second = f.reminder(2);
    // Taken out for editing: in no schedule file now.
    ASSERT_TRUE(TakeOutItem(f.dir.path(), 2, f.month()));
    const std::string before = readFile(f.month());
    // No record number is negative, so a -1 that survives shows that the output is left alone when
    // the item is gone.
    int record = -1;
    EXPECT_EQ(CompleteReminderItem(f.state, second, "second"), ReminderResult::Gone);
    EXPECT_EQ(DeleteReminderItem(f.state, second), ReminderResult::Gone);
    EXPECT_EQ(RewriteForReschedule(f.state, second, "second", &record), ReminderResult::Gone);
    EXPECT_EQ(readFile(f.month()), before);
    EXPECT_EQ(record, -1);
}

TEST(ReminderWrites, AFileThatCannotBeReadFailsInsteadOfCallingTheItemGone) {
    ThreeItems f;
    const ReminderData second = f.reminder(2);
    const std::string before = readFile(f.month());
    {
        // Read calls fail only inside this block. The file is read for comparison before and after
        // it, since readFile needs working reads itself.
        FailingCall reads({sys::Call::Read});
        Status why;
        int record = -1;
        EXPECT_EQ(CompleteReminderItem(f.state, second, "second", &why), ReminderResult::Failed);
        EXPECT_FALSE(why.ok());
        EXPECT_EQ(DeleteReminderItem(f.state, second), ReminderResult::Failed);
        EXPECT_EQ(RewriteForReschedule(f.state, second, "second", &record), ReminderResult::Failed);
    }
    EXPECT_EQ(readFile(f.month()), before);
}

TEST(ReminderWrites, ARecurringItemIsChangedInTheRecurringFile) {
    AlarmFolder f;
    // The tested day is a Monday, so this item stays off the alarm list. The first list record is
    // then the second recurring item, and the 2 in its key counts records of the recurring file,
    // not of the list.
    f.add(f.recurring(), MakeItem({.tag = "EVERYWED", .text = "wednesdays", .mode = "ALL"}));
    f.add(f.recurring(), MakeItem({.tag = "EVERYDAY", .text = "  stretch", .mode = "MSG"}));
    BuildAlarmList(f.state);
    const ReminderData r = ReminderDataOf(ReadItem(f.list(), 1));
    EXPECT_EQ(r.key, "2/" + padField("EVERYDAY", 25));
    ASSERT_EQ(CompleteReminderItem(f.state, r, r.text), ReminderResult::Done);
    EXPECT_TRUE(ReadItem(f.recurring(), 2).isComplete());
    // The tag must stay EVERYDAY; a plain date in its place would end the repetition.
    EXPECT_EQ(ReadItem(f.recurring(), 2).DateTag, padField("EVERYDAY", 25));
    EXPECT_EQ(f.state.CurrentMonthFile, f.recurring());
}
