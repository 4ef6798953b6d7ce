/*
 * Checks how day notes and to-do lists are kept in monthly files of fixed-width records, 610 bytes
 * for a note and 710 for a task list. The helpers build the expected bytes without calling the
 * store, so a test can compare the whole file as well as what loading returns. Within a test the
 * saves build on each other, and later checks rely on the file the earlier ones left behind.
 */
#include "store/tasks_notes.h"
#include "support/faulty_storage.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

const std::string kDay = "05-12-1999";

// The text must not be longer than w: the subtraction is unsigned and would wrap to a huge count.
std::string pad(const std::string& s, std::size_t w) {
    return s + std::string(w - s.size(), ' ');
}

// Builds 10 + 550 + 50 = 610 bytes: date, note, then the reserved tail, whose filler a test can
// choose to see whether a rewrite preserves it.
std::string noteRecord(const std::string& date, const std::string& note, char reserved = ' ') {
    return pad(date, 10) + pad(note, 550) + std::string(50, reserved);
}

// Builds 10 + 99 + 6 * 99 + 1 + 6 = 710 bytes. One reserved entry field precedes the six entries
// and one reserved mark precedes the six marks, so marks must hold exactly six characters.
std::string taskRecord(const std::string& date, const std::array<std::string, 6>& e,
                       const std::string& marks, char reserved = ' ') {
    std::string r = pad(date, 10) + std::string(99, reserved);
    for (const auto& s : e)
        r += pad(s, 99);
    return r + reserved + marks;
}

// Leaving out d gives six unset marks.
DayTasks tasks(std::array<std::string, 6> e, std::array<bool, 6> d = {}) {
    DayTasks t;
    t.entries = std::move(e);
    t.done = d;
    return t;
}

class TasksNotes : public ::testing::Test {
protected:
    test::TempProgramFolder pf;
    // The name carries month and year without the day, so 05-12-1999 and 05-13-1999 share
    // dnote051999.vqd.
    fs::path notes() const { return pf.data() / "dnote051999.vqd"; }
    fs::path todo() const { return pf.data() / "dtask051999.vqd"; }
};

} // namespace

TEST_F(TasksNotes, FileNamesFollowTheMonth) {
    EXPECT_EQ(TaskFilePath(pf.path(), kDay), todo());
    EXPECT_EQ(NoteFilePath(pf.path(), kDay), notes());
    EXPECT_EQ(NoteFilePath("/p", "12-01-2026"), fs::path("/p/data/dnote122026.vqd"));
}

TEST_F(TasksNotes, NoteIsWrittenOnlyWhenThereIsSomethingToKeep) {
    // An empty note for a date without a record writes nothing.
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, "   "));
    EXPECT_FALSE(fs::exists(notes()));

    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, "  Pick up\r\nthe parcel  "));
    // Blanks around the note are gone, but the line break inside it is stored as it was.
    EXPECT_EQ(readFile(notes()), noteRecord(kDay, "Pick up\r\nthe parcel"));
    EXPECT_EQ(LoadDayNote(pf.path(), kDay), "Pick up\r\nthe parcel");

    // Another date of the month is appended after it.
    ASSERT_TRUE(SaveDayNote(pf.path(), "05-13-1999", "next"));
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, "changed"));
    // The longer first note was replaced in place: its record is still first, and the neighbour
    // behind it is untouched.
    EXPECT_EQ(readFile(notes()), noteRecord(kDay, "changed") + noteRecord("05-13-1999", "next"));

    // Clearing it blanks the record; the file keeps its length.
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, ""));
    EXPECT_EQ(readFile(notes()), noteRecord(kDay, "") + noteRecord("05-13-1999", "next"));
    EXPECT_EQ(LoadDayNote(pf.path(), kDay), "");

    // Cut at 550.
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, std::string(600, 'n')));
    // Offset 10 skips the date. The 50 surplus characters must not lengthen the record, so the two
    // records still take 1220 bytes.
    EXPECT_EQ(readFile(notes()).substr(10, 550), std::string(550, 'n'));
    EXPECT_EQ(readFile(notes()).size(), 2 * 610u);
}

TEST_F(TasksNotes, TheLastRecordOfADateIsReadAndRewritten) {
    // After an import a date may have two records; the reserved bytes of the
    // rewritten one stay as they were.
    const std::string first = noteRecord(kDay, "old", '#');
    const std::string other = noteRecord("05-02-1999", "other", ' ');
    // The different fillers, '#' and '*', show which of the two records for the date was rewritten
    // and that its reserved tail was carried over.
    const std::string second = noteRecord(kDay, "new", '*');
    writeFile(notes(), first + other + second);
    EXPECT_EQ(LoadDayNote(pf.path(), kDay), "new");
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, "newer"));
    EXPECT_EQ(readFile(notes()), first + other + noteRecord(kDay, "newer", '*'));

    const std::array<std::string, 6> a{"a1", "", "", "", "", ""};
    const std::array<std::string, 6> b{"b1", "b2", "", "", "", "b6"};
    const std::string t1 = taskRecord(kDay, a, "000000");
    const std::string t2 = taskRecord(kDay, b, "100001");
    writeFile(todo(), t1 + t2);
    const DayTasks loaded = LoadDayTasks(pf.path(), kDay);
    EXPECT_EQ(loaded, tasks(b, {true, false, false, false, false, true}));
    // This save drops the second entry and the first mark. Only the later record may change; t1
    // must come through byte for byte.
    ASSERT_TRUE(SaveDayTasks(
        pf.path(), kDay,
        tasks({"b1", "", "", "", "", "b6"}, {false, false, false, false, false, true})));
    EXPECT_EQ(readFile(todo()), t1 + taskRecord(kDay, {"b1", "", "", "", "", "b6"}, "000001"));
}

TEST_F(TasksNotes, ToDoRecordLayoutAndWriteRules) {
    // Marks alone make no record.
    ASSERT_TRUE(
        SaveDayTasks(pf.path(), kDay,
                     tasks({"", " ", "", "", "", ""}, {true, true, false, false, false, false})));
    EXPECT_FALSE(fs::exists(todo()));

    ASSERT_TRUE(SaveDayTasks(pf.path(), kDay,
                             tasks({"Buy milk", "", " Post letter", "", "", std::string(120, 'z')},
                                   {true, false, true, false, false, false})));
    const std::string rec = readFile(todo());
    ASSERT_EQ(rec.size(), 710u);
    EXPECT_EQ(rec.substr(0, 10), kDay);
    EXPECT_EQ(rec.substr(10, 99), std::string(99, ' ')); // entry 0, reserved
    // Entry n, counted from 1, starts at 10 + 99 * n: the first at 109, the third at 307 and the
    // sixth at 604, which ends at 703 where the marks begin.
    EXPECT_EQ(rec.substr(109, 99), pad("Buy milk", 99));
    EXPECT_EQ(rec.substr(307, 99), pad(" Post letter", 99)); // stored as typed
    EXPECT_EQ(rec.substr(604, 99), std::string(99, 'z'));    // cut at 99
    EXPECT_EQ(rec.substr(703, 1), " ");                      // mark 0, reserved
    EXPECT_EQ(rec.substr(704, 6), "101000");
    const DayTasks back = LoadDayTasks(pf.path(), kDay);
    // The leading blank that the file keeps is trimmed on loading.
    EXPECT_EQ(back.entries[2], "Post letter");
    EXPECT_EQ(back.entries[5], std::string(99, 'z'));

    // Emptied entries keep the record, with blank fields.
    ASSERT_TRUE(SaveDayTasks(pf.path(), kDay, tasks({"", "", "", "", "", ""})));
    EXPECT_EQ(readFile(todo()), taskRecord(kDay, {"", "", "", "", "", ""}, "000000"));
    EXPECT_EQ(LoadDayTasks(pf.path(), kDay), DayTasks{});
    // A date without a record reads as empty.
    EXPECT_EQ(LoadDayTasks(pf.path(), "05-30-1999"), DayTasks{});
}

TEST_F(TasksNotes, UnchangedRecordIsNotWrittenAgainAndAReadErrorWritesNothing) {
    ASSERT_TRUE(SaveDayNote(pf.path(), kDay, "same"));
    {
        test::FaultyStorage faulty(1); // the first write would fail
        EXPECT_TRUE(SaveDayNote(pf.path(), kDay, "same"));
        // The counter includes attempts that fail, so zero proves that no write was even tried.
        // The next save is therefore write number 1, the one set to fail.
        EXPECT_EQ(faulty.writes(), 0);
        EXPECT_FALSE(SaveDayNote(pf.path(), kDay, "other"));
    }
    // The failed save must leave the earlier record whole.
    EXPECT_EQ(readFile(notes()), noteRecord(kDay, "same"));

    // An unreadable file is left alone rather than appended to.
    fs::create_directory(todo()); // reading a folder fails
    EXPECT_FALSE(SaveDayTasks(pf.path(), kDay, tasks({"x", "", "", "", "", ""})));
}
