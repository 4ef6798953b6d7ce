// Today's alarm list: which items it copies, the bytes of each copy, and the
// 15 slots the clock watches.
#include "alarm_fixtures.h"
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "store/fields.h"
#include "store/held_item.h"
#include "support/passthrough_storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

using namespace kd;
using namespace kd::test;

// Record numbers count the records passed over as well. Today's item is number 12 because eleven
// of another day stand before it, and the recurring copies are numbered 2 and 3 because the
// EVERYTUE item holds number 1.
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
    // The description is written anew in each copy, which is why the recurring items are built
    // here with an empty text. "   water the plants  " keeps its three leading blanks but loses
    // the trailing ones before the number is added.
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
    // The way back from the copy: the number at the end of the description is split off, so the
    // user sees only the text, and the number goes into the key.
    EXPECT_EQ(r.text, "Call the dentist");
    EXPECT_EQ(r.key, "12/" + padField(kMonday, 25));
    EXPECT_EQ(r.category, "Meeting");
    EXPECT_EQ(r.date, kMonday);
    EXPECT_EQ(r.time, "10:30:00 AM ");
    // The key must lead to record 12 of the month file, where the item is stored, and not to
    // record 1 of the list it was read from.
    EXPECT_EQ(KeyRecordValue(r.key), 12);
    EXPECT_EQ(KeyFilePath(f.dir.path(), r.key), f.month());
}

// Slot n belongs to record n of the list, so an item without an alarm still takes up a slot.
// Closing the gaps would make a due slot point to another item's record.
TEST(AlarmList, EveryRecordOfABusyDayHasItsSlot) {
    AlarmFolder f;
    for (int i = 1; i <= 20; ++i) {
        const bool alarm = i != 3 && (i <= 5 || i >= 16);
        // i % 12 + 1 stays within 1 to 12: item 1 gets 2:15, item 11 gets 12:15, item 12 gets 1:15
        // and item 16 gets 5:15.
        f.add(f.month(), MakeItem({.tag = kMonday,
                                   .time = std::to_string(i % 12 + 1) + ":15:00 PM",
                                   .text = "item " + std::to_string(i),
                                   .mode = alarm ? "ALL" : "NONE"}));
    }
    // Old values in the fifteen slots show whether the build sets each of them anew, the empty
    // ones included.
    f.state.AlarmSlots.assign(15, "stale");
    BuildAlarmList(f.state);

    EXPECT_EQ(f.state.AlarmSlotCount, 20);
    ASSERT_EQ(f.state.AlarmSlots.size(), 20u);
    EXPECT_EQ(CountItems(f.list()), 20);
    EXPECT_EQ(f.state.AlarmSlots[0], "2:15:00 PM  "); // all 12 characters as stored
    EXPECT_EQ(f.state.AlarmSlots[1], "3:15:00 PM  ");
    EXPECT_EQ(f.state.AlarmSlots[2], "00:00:00 AM"); // item 3 has no alarm but keeps slot 3
    EXPECT_EQ(f.state.AlarmSlots[3], "5:15:00 PM  ");
    for (int i = 6; i <= 15; ++i)
        EXPECT_EQ(f.state.AlarmSlots[i - 1], "00:00:00 AM") << i;
    EXPECT_EQ(f.state.AlarmSlots[15], "5:15:00 PM  "); // item 16, past the first fifteen
    EXPECT_EQ(f.state.AlarmSlots[19], "9:15:00 PM  ");

    // A quiet day still has its fifteen empty slots.
    AlarmFolder quiet;
    // Fifteen is the least number of slots, not the most: the list above grew to twenty, while one
    // item still gives fifteen.
    quiet.add(quiet.month(), MakeItem({.tag = kMonday, .text = "one", .mode = "ALL"}));
    BuildAlarmList(quiet.state);
    EXPECT_EQ(quiet.state.AlarmSlotCount, 15);
    ASSERT_EQ(quiet.state.AlarmSlots.size(), 15u);
    EXPECT_EQ(quiet.state.AlarmSlots[1], "00:00:00 AM");
}

// Files that do not exist count as files without items: the build creates both of them empty and
// goes on.
TEST(AlarmList, MissingMonthFileIsCreatedAndAnEmptyDayLeavesNoList) {
    AlarmFolder f;
    // Two records' length of filler, 2 x 392 = 784 bytes. If the old list stayed, it would be
    // taken for the list of a day that has no items.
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
    // The file made empty by the first build now holds one item, and its slot shows the time as
    // stored, padded to 12 characters.
    EXPECT_EQ(f.state.AlarmSlots[0], "9:05:00 AM  ");
}

// The record number must survive even when the text fills its field, because the reminder's key is
// made from it.
TEST(AlarmList, AnOverlongRescheduledTextStillCarriesItsRecordNumber) {
    AlarmFolder f;
    for (int i = 1; i <= 6; ++i)
        f.add(f.month(), MakeItem({.tag = "12-01-2026", .text = "x", .mode = "ALL"}));
    // The prefix is 15 characters long, and 15 + 210 = 225 fills the description exactly, leaving
    // no room for the number.
    const std::string text = "RESCHEDULED -- " + std::string(210, 'a'); // 225 characters
    f.add(f.month(), MakeItem({.tag = kMonday, .text = text, .mode = "ALL"}));
    BuildAlarmList(f.state);
    const std::string d = ReadItem(f.list(), 1).Description;
    // The text is cut to 214 characters, which leaves 225 - 214 = 11 for six blanks and up to five
    // digits. With number 7 that is 214 + 6 + 1, and four blanks fill the rest. The number is 7
    // because six items of another day stand before it.
    EXPECT_EQ(d, text.substr(0, 214) + "      7" + std::string(4, ' '));
    EXPECT_EQ(ReminderDataOf(ReadItem(f.list(), 1)).key, "7/" + padField(kMonday, 25));
}

namespace {

// Counts the calls that would change today's alarm list.
class ListWrites final : public PassThroughStorage {
public:
    // Takes the list's path as the state spells it. Paths are compared by their spelling, so
    // another way to write the same file would not be counted.
    explicit ListWrites(fs::path list) : list_(std::move(list)) {}
    int count = 0;
    Status writeAt(const fs::path& p, std::uint64_t o, std::string_view d) override {
        count += p == list_;
        return PassThroughStorage::writeAt(p, o, d);
    }
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override {
        // Adds 1 when the file being replaced is the list; the path passed as s is not looked at.
        count += t == list_;
        return PassThroughStorage::replace(t, d, s);
    }
    Status remove(const fs::path& p) override {
        count += p == list_;
        return PassThroughStorage::remove(p);
    }

private:
    fs::path list_;
};

} // namespace

// Leaving the file alone still means that the slots are set. The two results of a build are
// checked apart: the file by its write count, time and bytes, the slots by their values.
TEST(AlarmList, AnUnchangedListIsLeftAloneAndAChangedOneReplaced) {
    AlarmFolder f;
    f.add(f.month(),
          MakeItem({.tag = kMonday, .time = "10:30:00 AM", .text = "dentist", .mode = "MSG"}));
    f.add(f.recurring(),
          MakeItem({.tag = "EVERYDAY", .time = "8:00:00 AM", .text = "plants", .mode = "NONE"}));
    BuildAlarmList(f.state);
    const std::string built = readFile(f.list());
    // A time stamp a year back shows a rewrite even if it put down the same bytes.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(f.list(), old);

    // Again in this run, and in a new run that has never seen the list.
    AppState nextRun = f.state;
    // Without the known bytes the build has to compare its result with the file on disk, as a
    // fresh start of the program would.
    nextRun.AlarmListKnown = false;
    nextRun.AlarmListBytes.clear();
    for (AppState* st : {&f.state, &nextRun}) {
        ListWrites writes(f.list());
        // Skipping the write must not skip the slots, so they start out wrong here and have to be
        // right after the build.
        st->AlarmSlots.assign(15, "stale");
        BuildAlarmList(*st);
        EXPECT_EQ(writes.count, 0);
        EXPECT_EQ(fs::last_write_time(f.list()), old);
        EXPECT_EQ(readFile(f.list()), built);
        EXPECT_EQ(st->AlarmSlots[0], "10:30:00 AM ");
        EXPECT_EQ(st->AlarmSlots[1], "00:00:00 AM");
    }

    // The same length but another byte: rewritten.
    ScheduleItem daily = ReadItem(f.recurring(), 1);
    // Records have a fixed length, so setting this field leaves the file size as it was. A
    // comparison of sizes alone would miss the change.
    daily.Complete = "1";
    (void)WriteItem(f.recurring(), 1, daily);
    {
        // The inner block ends this counter before the next part, which writes to the list itself.
        ListWrites writes(f.list());
        BuildAlarmList(f.state);
        EXPECT_EQ(writes.count, 1);
        EXPECT_NE(fs::last_write_time(f.list()), old);
        EXPECT_EQ(ReadItem(f.list(), 2).Complete, "1");
        EXPECT_EQ(readFile(f.list()).size(), built.size());
    }

    // A list cut short on disk is put right although the items did not change.
    const std::string full = readFile(f.list());
    // Keeps the first of the two records. The items in memory still match, so only a look at the
    // file itself can show that it no longer does.
    writeFile(f.list(), full.substr(0, 392));
    BuildAlarmList(f.state);
    EXPECT_EQ(readFile(f.list()), full);

    // A day without items: no list, and nothing to remove the next time.
    f.state.AlarmListKnown = false;
    (void)DeleteItemRecord(f.dir.path(), 1, f.recurring());
    (void)DeleteItemRecord(f.dir.path(), 1, f.month());
    BuildAlarmList(f.state);
    EXPECT_FALSE(fs::exists(f.list()));
    // With the list already gone, the build must not even call remove.
    ListWrites writes(f.list());
    BuildAlarmList(f.state);
    EXPECT_EQ(writes.count, 0);
}

// Stale means one of three things here: no list was built yet, some schedule file was written
// since, or the date has changed. AlarmListBuilds tells a real build from a call that found the
// list current.
TEST(AlarmList, IsStaleAfterAScheduleWriteOrANewDay) {
    AlarmFolder f;
    EXPECT_TRUE(AlarmListStale(f.state)) << "never built";
    BuildAlarmList(f.state);
    EXPECT_FALSE(AlarmListStale(f.state));
    EXPECT_EQ(f.state.AlarmListBuilds, 1);

    // Cleared to show that the call sets the month file's name even when it skips the build.
    f.state.CurrentMonthFile.clear();
    BuildAlarmListIfStale(f.state);
    EXPECT_EQ(f.state.AlarmListBuilds, 1);
    EXPECT_EQ(f.state.CurrentMonthFile, f.month()) << "names today's month file all the same";

    // Every kind of schedule write, to any file, makes the list stale.
    const ScheduleItem other = MakeItem({.tag = "03-04-2025", .text = "elsewhere", .mode = "ALL"});
    // The order matters: the first entry appends the record that the second overwrites and the
    // third deletes. They all go to a file of March 2025, which can hold nothing for today, so the
    // list goes stale on the write itself and not on what it contains.
    const std::function<void()> writes[] = {
        [&] { (void)AppendItem(f.month("03-04-2025"), other); },
        [&] { (void)WriteItem(f.month("03-04-2025"), 1, other); },
        [&] { (void)DeleteItemRecord(f.dir.path(), 1, f.month("03-04-2025")); },
        [&] { (void)SaveInPlaceOfHeldItem(f.dir.path(), f.month("03-04-2025"), other); },
    };
    for (const auto& write : writes) {
        write();
        EXPECT_TRUE(AlarmListStale(f.state));
        BuildAlarmListIfStale(f.state);
        EXPECT_FALSE(AlarmListStale(f.state));
    }
    // One build at the start and one after each of the four writes make 5. The skipped call before
    // them does not count.
    EXPECT_EQ(f.state.AlarmListBuilds, 5);

    // Five seconds past midnight with nothing written: the date alone makes the list stale.
    f.dir.clock().set({{2026, 12, 22}, 0, 0, 5});
    EXPECT_TRUE(AlarmListStale(f.state));
    BuildAlarmListIfStale(f.state);
    EXPECT_EQ(f.state.AlarmListDate, kTuesday);
}

// A caller that has just read the files can hand over their bytes with the path of the month file
// they came from. Month bytes are used only if that path is today's month file.
TEST(AlarmList, BytesAlreadyReadAreUsedOnlyForTodaysMonthFile) {
    AlarmFolder f;
    f.add(f.month(), MakeItem({.tag = kMonday, .text = "on disk", .mode = "ALL"}));
    const std::string other =
        MakeItem({.tag = kMonday, .text = "from another month", .mode = "ALL"}).encode();
    const std::string recurring =
        MakeItem({.tag = "EVERYDAY", .text = "handed over", .mode = "ALL"}).encode();
    // The path names November's file, so the month bytes are passed over and today's file is read
    // from disk. The recurring bytes carry no such condition and are used, though no recurring
    // item is on disk.
    BuildAlarmList(f.state, {f.month("11-21-2026"), &other, &recurring});
    ASSERT_EQ(CountItems(f.list()), 2);
    EXPECT_EQ(ReadItem(f.list(), 1).Description.substr(0, 7), "on disk");
    EXPECT_EQ(ReadItem(f.list(), 2).Description.substr(0, 11), "handed over");

    const std::string month =
        MakeItem({.tag = kMonday, .text = "handed over too", .mode = "ALL"}).encode();
    // Now the path matches and the handed-over bytes win over the disk, where the record still
    // says "on disk". They must therefore be as new as the file.
    BuildAlarmList(f.state, {f.month(), &month, &recurring});
    EXPECT_EQ(ReadItem(f.list(), 1).Description.substr(0, 15), "handed over too");
}

TEST(AlarmList, AKnownListIsRewrittenForEveryChangeThatShowsInIt) {
    // Each change starts from a list the run knows; afterwards the list on
    // disk is exactly what a build from scratch gives, and only a change that
    // shows in it rewrites it.
    struct Case {
        const char* what;
        std::function<void(AlarmFolder&)> change;
        // Also true where the list is removed, since the counter takes a remove call as a change.
        bool rewrites;
    };
    // Each case begins with record 1 for another day and record 2, "dentist", for today in the
    // month file, and "plants" as the only recurring record. Deleting record 1 makes "dentist"
    // record 1, so the number in its copy changes from 2 to 1 although the item itself did not.
    const Case cases[] = {
        {"another day's item removed: record numbers move",
         [](AlarmFolder& f) { (void)DeleteItemRecord(f.dir.path(), 1, f.month()); }, true},
        {"the text changed, same length",
         [](AlarmFolder& f) {
             ScheduleItem it = ReadItem(f.month(), 2);
             it.Description = "dentisT";
             (void)WriteItem(f.month(), 2, it);
         },
         true},
        {"blanks before a dated text, which the list trims",
         [](AlarmFolder& f) {
             ScheduleItem it = ReadItem(f.month(), 2);
             it.Description = "   dentist";
             (void)WriteItem(f.month(), 2, it);
         },
         false},
        {"blanks before a recurring text, which the list keeps",
         [](AlarmFolder& f) {
             ScheduleItem it = ReadItem(f.recurring(), 1);
             it.Description = " plants";
             (void)WriteItem(f.recurring(), 1, it);
         },
         true},
        {"a field behind the text changed",
         [](AlarmFolder& f) {
             ScheduleItem it = ReadItem(f.recurring(), 1);
             it.Category = "Personal Item";
             (void)WriteItem(f.recurring(), 1, it);
         },
         true},
        {"a recurring item of another weekday added",
         [](AlarmFolder& f) {
             f.add(f.recurring(), MakeItem({.tag = "EVERYFRI", .text = "fridays", .mode = "ALL"}));
         },
         false},
        {"one more recurring item for today",
         [](AlarmFolder& f) {
             f.add(f.recurring(), MakeItem({.tag = "EVERYMON", .text = "mondays", .mode = "ALL"}));
         },
         true},
        {"today's items removed: no list",
         [](AlarmFolder& f) {
             (void)DeleteItemRecord(f.dir.path(), 2, f.month());
             (void)DeleteItemRecord(f.dir.path(), 1, f.recurring());
         },
         true},
    };
    for (const Case& c : cases) {
        AlarmFolder f;
        f.add(f.month(), MakeItem({.tag = "12-20-2026", .text = "other day", .mode = "ALL"}));
        f.add(f.month(),
              MakeItem({.tag = kMonday, .time = "10:30:00 AM", .text = "dentist", .mode = "MSG"}));
        f.add(
            f.recurring(),
            MakeItem({.tag = "EVERYDAY", .time = "8:00:00 AM", .text = "plants", .mode = "NONE"}));
        BuildAlarmList(f.state);
        // The cases are about comparing with a list already known. Without this the build could
        // take the path for an unknown list and the test would show nothing about the other.
        ASSERT_TRUE(f.state.AlarmListKnown) << c.what;
        c.change(f);
        ListWrites writes(f.list());
        BuildAlarmList(f.state);
        EXPECT_EQ(writes.count > 0, c.rewrites) << c.what;
        // Computed straight from the two files without using the state, so the result cannot
        // inherit an error from what the run remembers.
        const std::string fresh =
            AlarmListBytes(kMonday, 2, readFile(f.month()), readFile(f.recurring()));
        EXPECT_EQ(fs::exists(f.list()), !fresh.empty()) << c.what;
        // An empty result stands for no file at all, so there are bytes to compare only when it is
        // not empty.
        if (!fresh.empty()) {
            EXPECT_EQ(readFile(f.list()), fresh) << c.what;
        }
    }
}

// An empty file has the same bytes as the list of an empty day, so a comparison of contents finds
// no difference. The build must remove it all the same: a day without items has no list file.
TEST(AlarmList, AnEmptyListFileIsRemovedWhenTheDayHasNoItems) {
    AlarmFolder f;
    writeFile(f.list(), "");
    BuildAlarmList(f.state);
    EXPECT_FALSE(fs::exists(f.list()));
}

namespace {

// Counts the whole-file reads of each file.
class Reads final : public PassThroughStorage {
public:
    std::map<fs::path, int> count;
    // Sums over all paths. Only readAll is counted, so a look at a file's size or a read of one
    // part of it does not show up here.
    int total() const {
        int n = 0;
        for (const auto& [path, c] : count)
            n += c;
        return n;
    }
    Status readAll(const fs::path& p, std::string& out) override {
        // The map starts an unknown path at 0, so a test may also ask for a file that was not
        // read.
        ++count[p];
        return PassThroughStorage::readAll(p, out);
    }
};

// As if the files had had their identity for the settle time already.
void age(AppState& st) {
    for (SeenScheduleFile* f : {&st.AlarmListMonthSeen, &st.AlarmListRecurringSeen})
        f->since -= kAlarmListSettle;
}

} // namespace

// With nothing written by this run and both files settled, a build reads
// nothing; a file changed by anyone, or the list file, is read again.
TEST(AlarmList, SettledFilesWithTheirIdentityAreNotReadAgain) {
    AlarmFolder f;
    f.add(f.month(),
          MakeItem({.tag = kMonday, .time = "10:30:00 AM", .text = "dentist", .mode = "MSG"}));
    f.add(f.recurring(),
          MakeItem({.tag = "EVERYDAY", .time = "8:00:00 AM", .text = "plants", .mode = "ALL"}));
    BuildAlarmList(f.state);
    const std::string built = readFile(f.list());
    {
        // Files not yet settled are read at every build, as at the first.
        Reads reads;
        BuildAlarmList(f.state);
        EXPECT_EQ(reads.count[f.month()], 1);
        EXPECT_EQ(reads.count[f.recurring()], 1);
        // Two builds in quick succession are not enough; the time since the file was first seen
        // counts, not the number of builds.
        EXPECT_FALSE(f.state.AlarmListMonthSeen.settled);
    }
    age(f.state);
    BuildAlarmList(f.state); // reads them once more: now they are settled
    ASSERT_TRUE(f.state.AlarmListMonthSeen.settled);
    ASSERT_TRUE(f.state.AlarmListRecurringSeen.settled);
    {
        Reads reads;
        ListWrites writes(f.list());
        // With no file read, the slots must come from what the state remembers of the list.
        f.state.AlarmSlots.assign(15, "stale");
        BuildAlarmList(f.state);
        EXPECT_EQ(reads.total(), 0);
        EXPECT_EQ(writes.count, 0);
        EXPECT_EQ(f.state.AlarmSlots[0], "10:30:00 AM ");
        EXPECT_EQ(f.state.AlarmSlots[1], "8:00:00 AM  ");
        EXPECT_EQ(f.state.AlarmSlots[2], "00:00:00 AM");
        EXPECT_EQ(readFile(f.list()), built);
    }

    // Changes another program makes, none of them a write of this run.
    const std::string monthBytes = readFile(f.month());
    // Taken before any change below, so it is the dentist item with a new time. As a single record
    // it is as long as the original month file.
    ScheduleItem moved = ReadItem(f.month(), 1);
    moved.Time = "11:30:00 AM";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string slot0;
    };
    // The cases build on one another, so slot0 depends on those before it. The appended item comes
    // second and leaves 10:30 in slot 1; the replaced file brings 11:30; emptying the recurring
    // file leaves that 11:30 in place.
    const Case cases[] = {
        {"an item appended to today's month file",
         [&] {
             writeFile(f.month(), monthBytes + MakeItem({.tag = kMonday,
                                                         .time = "7:00:00 AM",
                                                         .text = "early",
                                                         .mode = "ALL"})
                                                   .encode());
         },
         "10:30:00 AM "},
        {"today's month file replaced by another file",
         [&] {
             const fs::path other = f.dir.data() / "other.tmp";
             writeFile(other, moved.encode());
             // The rename puts a different file under the same name, so the change can be told
             // from the file's identity.
             fs::rename(other, f.month());
         },
         "11:30:00 AM "},
        {"the recurring file emptied", [&] { writeFile(f.recurring(), ""); }, "11:30:00 AM "},
    };
    for (const Case& c : cases) {
        c.change();
        BuildAlarmList(f.state);
        EXPECT_EQ(f.state.AlarmSlots[0], c.slot0) << c.what;
        const std::string fresh =
            AlarmListBytes(kMonday, 2, readFile(f.month()), readFile(f.recurring()));
        EXPECT_EQ(readFile(f.list()), fresh) << c.what;
        // Both flags together, because each case touches only one of the files and the other may
        // stay settled.
        EXPECT_FALSE(f.state.AlarmListMonthSeen.settled && f.state.AlarmListRecurringSeen.settled)
            << c.what << ": a changed file is not settled at once";
        // Settles the files again before the next case. Otherwise its change would be found merely
        // because unsettled files are read at each build.
        age(f.state);
        BuildAlarmList(f.state);
    }
    // The list file changed under a settled day: read again and put right.
    writeFile(f.list(), readFile(f.list()).substr(0, 392) + "x");
    BuildAlarmList(f.state);
    EXPECT_EQ(readFile(f.list()),
              AlarmListBytes(kMonday, 2, readFile(f.month()), readFile(f.recurring())));
    // The first record of the earliest list, with 10:30 instead of 11:30. At 392 bytes it is as
    // long as the known list, so the length alone would not give it away.
    writeFile(f.list(), built.substr(0, 392)); // the same length as the list known
    BuildAlarmList(f.state);
    EXPECT_EQ(readFile(f.list()),
              AlarmListBytes(kMonday, 2, readFile(f.month()), readFile(f.recurring())));

    // Bytes handed over by a caller (after a write of this run) are of no
    // known identity: the next build reads.
    (void)WriteItem(f.month(), 1, ReadItem(f.month(), 1));
    const std::string month = readFile(f.month()), recurring = readFile(f.recurring());
    BuildAlarmList(f.state, {f.month(), &month, &recurring});
    // Even with the settle time gone by, the next build must read both files once, because the
    // bytes handed over were never tied to the identity of a file on disk.
    age(f.state);
    Reads reads;
    BuildAlarmList(f.state);
    EXPECT_EQ(reads.count[f.month()], 1);
    EXPECT_EQ(reads.count[f.recurring()], 1);
}
