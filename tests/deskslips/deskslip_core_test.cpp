// The notes list, the note's text and caption, where a note opens, and the
// save that follows its record through deletes.
#include "deskslips/deskslip_list.h"
#include "deskslips/note_place.h"
#include "deskslips/note_text.h"
#include "deskslips/open_notes.h"
#include "store/fields.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Tests the desk notes without their windows: first the functions for the list, the text and the
// place, then saving to a file in a temporary folder. In the saving tests, OpenDeskslips gives an
// open note an id and ties it to a record number and to the bytes the record had when opened.
// SaveDeskslip() uses these to choose between overwriting and appending. A delete has to be made
// in the file and also told to OpenDeskslips, or the numbers of the open notes no longer fit the
// file.
DeskslipRecord note(int colour, const std::string& text) {
    DeskslipRecord r;
    r.colour = static_cast<std::int16_t>(colour);
    r.width = 4125;
    r.height = 2880;
    r.text = text;
    return r;
}

std::vector<std::string> keys(const std::vector<NoteListRow>& rows) {
    std::vector<std::string> k;
    for (const auto& r : rows)
        k.push_back(r.key);
    return k;
}

} // namespace

// A key names the record in the file and not the row in the list: under filter 3 the first row is
// r2. Counted by row, it would be r1 and lead to another note. Filter 0 also lists the note with
// code 9, which none of the colour filters here shows.
TEST(NotesList, FilterKeepsTheNumbersOfTheWholeFile) {
    const std::vector<DeskslipRecord> file = {note(1, "a"), note(3, "b"), note(3, "c"),
                                              note(5, "d"), note(9, "odd")};
    struct Case {
        int filter;
        std::vector<std::string> keys;
    } cases[] = {
        {0, {"r1", "r2", "r3", "r4", "r5"}}, {1, {"r1"}}, {2, {}}, {3, {"r2", "r3"}}, {5, {"r4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(BuildDeskslipList(file, c.filter)), c.keys) << FilterEntry(c.filter);
    const auto all = BuildDeskslipList(file, 0);
    EXPECT_EQ(all[1].picture, 3);
    EXPECT_EQ(all[4].picture, 0); // a code outside 1..5 has no colour's picture
    EXPECT_EQ(FilterEntry(0), "All Notes");
    EXPECT_EQ(FilterEntry(3), "Pink Notes");
    EXPECT_EQ(FilterEntry(5), "Yellow Notes");
}

TEST(NotesList, TitlesAreTheFirstLine) {
    const std::vector<DeskslipRecord> file = {note(1, "Shopping\r\nmilk"), note(1, ""),
                                              note(1, "\r\nsecond line"),
                                              note(1, std::string("bell\x07 and\x01", 11))};
    // The last text is given as 11 bytes, which takes in the literal's closing zero byte. Its \x07
    // becomes a space beside the one already there, and the blanks made from \x01 and the zero at
    // the end are dropped.
    const auto rows = BuildDeskslipList(file, 0);
    EXPECT_EQ(rows[0].title, "Shopping");
    EXPECT_EQ(rows[1].title, "");
    EXPECT_EQ(rows[2].title, "");
    EXPECT_EQ(rows[3].title, "bell  and"); // control bytes shown as spaces
}

// Records count from 1, which leaves 0 free to mean "no record". The whole key has to fit: r3x is
// not read as 3, and a number too large for an int gives 0 and does not wrap round.
TEST(NotesList, KeysGiveBackTheirRecordNumbers) {
    struct Case {
        const char* key;
        int n;
    } cases[] = {{"r1", 1},  {"r27", 27}, {"r", 0},           {"", 0}, {"rx", 0}, {"r0", 0},
                 {"r-2", 0}, {"r3x", 0},  {"r99999999999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyRecordNumber(c.key), c.n) << c.key;
    EXPECT_EQ(DeskslipKey(12), "r12");
}

TEST(NoteText, LineBreaksCountTwoAndTheRecordCutKeepsThemWhole) {
    EXPECT_EQ(NoteStoredLength("abc"), 3);
    EXPECT_EQ(NoteStoredLength("a\r\nb"), 4);
    // Three letters and two breaks; a lone \n or \r counts two like a full \r\n, so 3 + 4 = 7.
    EXPECT_EQ(NoteStoredLength("a\nb\rc"), 7);

    // Blanks go from both ends, but the line break stays, and so does the blank in front of it.
    EXPECT_EQ(NoteTextForRecord("  hello \r\n "), "hello \r\n");
    // The limit of 1000 falls between \r and \n. The cut moves back to 999 so that half a break is
    // not stored.
    const std::string cutInBreak = std::string(999, 'x') + "\r\n" + "tail";
    EXPECT_EQ(NoteTextForRecord(cutInBreak), std::string(999, 'x'));
    const std::string long1 = std::string(1200, 'y');
    EXPECT_EQ(NoteTextForRecord(long1).size(), 1000u);
}

TEST(NoteText, CaptionIsSetFromTheStoredNote) {
    // For a new note neither the text nor the stored date counts. An existing note falls back in
    // two separate ways: an empty first line gives "New Deskslip", and an empty date gives the
    // last argument.
    EXPECT_EQ(NoteCaption(true, "anything", "1/2/26", "12-21-2026"),
              " New Deskslip      [last accessed 12-21-2026]");
    EXPECT_EQ(NoteCaption(false, "Call Sam\r\nabout lunch", "12/1/26", "12-21-2026"),
              " Call Sam      [last accessed 12/1/26]");
    EXPECT_EQ(NoteCaption(false, "\r\nno title", "", "12-21-2026"),
              " New Deskslip      [last accessed 12-21-2026]");
}

TEST(NoteText, SizeItems) {
    EXPECT_EQ(TextSizeItem(7), 1);
    EXPECT_EQ(TextSizeItem(10), 2);
    EXPECT_EQ(TextSizeItem(15), 3);
    // A size that is not on the menu has no item, which is 0. The way back is not symmetrical:
    // item 0 gives 10 points, the same as item 2.
    EXPECT_EQ(TextSizeItem(0), 0);
    EXPECT_EQ(TextSizeItem(-7), 0);
    EXPECT_EQ(TextSizePoints(1), 7);
    EXPECT_EQ(TextSizePoints(3), 15);
    EXPECT_EQ(TextSizePoints(0), 10);
}

TEST(NotePlace, APlaceOnNoScreenComesBack) {
    const std::vector<PlaceRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    // A note moves just as far as it has to: the one at 2500, 5000 keeps its x and goes up to 1024
    // - 192 = 832. Its size changes only when it is bigger than the screen, as in the last case.
    struct Case {
        const char* what;
        PlaceRect wanted;
        PlaceRect placed;
    } cases[] = {
        {"on the first screen", {100, 100, 275, 192}, {100, 100, 275, 192}},
        {"on the second screen", {2000, 500, 275, 192}, {2000, 500, 275, 192}},
        {"half off the right edge", {3100, 500, 275, 192}, {3100, 500, 275, 192}},
        {"far left and above", {-2000, -2000, 275, 192}, {0, 0, 275, 192}},
        {"below every screen", {2500, 5000, 275, 192}, {2500, 1024 - 192, 275, 192}},
        {"strip above the top", {500, -10, 275, 192}, {500, 0, 275, 192}},
        {"beyond the right", {9000, 300, 275, 192}, {3200 - 275, 300, 275, 192}},
        {"bigger than its screen", {-5000, 0, 5000, 3000}, {0, 0, 1920, 1040}},
    };
    // The last argument is the width that has to show. The screens end at 3200, so a note at 3100
    // shows 100 pixels and stays, while one at 3190 shows 10, less than 48, and goes back to 2925.
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.wanted, two, 18, 48), c.placed) << c.what;
    // A strip that shows by less than the grab width is not reachable.
    EXPECT_EQ(PlaceOnScreens({3190, 100, 275, 192}, two, 18, 48),
              (PlaceRect{3200 - 275, 100, 275, 192}));
}

TEST(NotePlace, StoredSizes) {
    EXPECT_EQ(NoteStoredSize(0, kNoteLeastWidth, kNoteDefaultWidth), 4125);
    EXPECT_EQ(NoteStoredSize(-500, kNoteLeastWidth, kNoteDefaultWidth), 4125);
    // A size below the least one is replaced by the default and not raised to the least.
    EXPECT_EQ(NoteStoredSize(100, kNoteLeastWidth, kNoteDefaultWidth), 4125);
    EXPECT_EQ(NoteStoredSize(6000, kNoteLeastWidth, kNoteDefaultWidth), 6000);
}

class NoteSave : public ::testing::Test {
protected:
    void SetUp() override {
        // Text and colour carry the record's first number, so after a delete the text still tells
        // which note has moved where.
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(AppendDeskslip(folder.path(), note(i, "note " + std::to_string(i))));
    }
    // A note window opened on record n.
    OpenDeskslips::Id open(int n) {
        DeskslipRecord r;
        std::string raw;
        // raw receives the record's bytes as they are in the file. Tracked with the number, they
        // let a later save see whether the record is still the same.
        EXPECT_TRUE(ReadDeskslip(folder.path(), n, r, &raw));
        return notes.track(n, raw);
    }
    std::string text(int n) {
        DeskslipRecord r;
        EXPECT_TRUE(ReadDeskslip(folder.path(), n, r));
        return r.text;
    }
    // First the file, then the tracker, which moves the open notes behind n down by one and marks
    // a note open on n as deleted.
    void remove(int n) {
        ASSERT_TRUE(DeleteDeskslip(folder.path(), n));
        notes.deleted(n);
    }
    test::TempProgramFolder folder;
    OpenDeskslips notes;
};

TEST_F(NoteSave, ADeleteBeforeAnOpenNoteRenumbersItAndItSavesIntoItsOwnRecord) {
    const auto four = open(4);
    // The file now reads 1, 3, 4, 5, so the open note is record 3. Saved under its old number 4,
    // it would overwrite "note 5"; the texts on both sides are checked for that reason.
    remove(2);
    EXPECT_EQ(notes.record(four), 3);
    const SaveResult r = SaveDeskslip(folder.path(), notes, four, note(4, "four, edited"));
    EXPECT_EQ(r.kind, SaveKind::Overwritten);
    EXPECT_EQ(r.record, 3);
    EXPECT_EQ(CountDeskslips(folder.path()), 4);
    EXPECT_EQ(text(2), "note 3");
    EXPECT_EQ(text(3), "four, edited");
    EXPECT_EQ(text(4), "note 5");
}

TEST_F(NoteSave, ANoteWhoseRecordWasDeletedSavesAsNew) {
    const auto three = open(3);
    const auto five = open(5);
    remove(3);
    // 0 alone would also fit a note not saved yet, so recordDeleted() tells the two apart. The
    // note on 5 moves to 4, and the save that follows therefore appends as 5.
    EXPECT_EQ(notes.record(three), 0);
    EXPECT_TRUE(notes.recordDeleted(three));
    EXPECT_EQ(notes.record(five), 4);
    const SaveResult r = SaveDeskslip(folder.path(), notes, three, note(3, "three, kept"));
    EXPECT_EQ(r.kind, SaveKind::SavedAsNew);
    EXPECT_EQ(r.record, 5);
    EXPECT_EQ(text(4), "note 5");
    EXPECT_EQ(text(5), "three, kept");
    // Saved once, it is that record's note now.
    EXPECT_EQ(SaveDeskslip(folder.path(), notes, three, note(3, "again")).kind,
              SaveKind::Overwritten);
    // Still 5: the second save went into the record the first one had made.
    EXPECT_EQ(CountDeskslips(folder.path()), 5);
}

// The tracker is not told of this change, and a record 2 still exists afterwards. That its bytes
// differ from those read at opening is the one sign that it is another note.
TEST_F(NoteSave, ARecordReplacedUnderTheNoteIsNotOverwritten) {
    const auto two = open(2);
    // The whole file replaced behind the window's back (an import that
    // erases first).
    writeFile(DeskslipFilePath(folder.path()),
              note(4, "imported 1").encode() + note(4, "imported 2").encode());
    const SaveResult r = SaveDeskslip(folder.path(), notes, two, note(2, "mine"));
    EXPECT_EQ(r.kind, SaveKind::SavedAsNew);
    EXPECT_EQ(text(2), "imported 2");
    EXPECT_EQ(text(3), "mine");
}

TEST_F(NoteSave, NewNotesAppendAndColourZeroKeepsTheStoredCode) {
    // Tracked with 0, the note has no record yet. Its first save is reported as Appended and not
    // as SavedAsNew, which is for a note that has lost its record.
    const auto fresh = notes.track(0);
    SaveResult r = SaveDeskslip(folder.path(), notes, fresh, note(1, ""));
    EXPECT_EQ(r.kind, SaveKind::Appended);
    EXPECT_EQ(r.record, 6);

    std::string bytes = readFile(DeskslipFilePath(folder.path()));
    // A record is 1030 bytes and the file has no header, so record 2 starts at 1030, with the
    // colour code in its first two bytes.
    putLe16(bytes, 1030, 9); // record 2 gets a code none of the five
    bytes.replace(1030 + 12, 8, "RESERVED");
    writeFile(DeskslipFilePath(folder.path()), bytes);
    // Opened after the file was rewritten, so that the tracked bytes match the record. Opened
    // before, the note would find its record changed and be appended.
    const auto two = open(2);
    r = SaveDeskslip(folder.path(), notes, two, note(0, "no colour ticked"));
    EXPECT_EQ(r.kind, SaveKind::Overwritten);
    const std::string after = readFile(DeskslipFilePath(folder.path()));
    EXPECT_EQ(getLe16(after, 1030), 9);
    EXPECT_EQ(after.substr(1030 + 12, 8), "RESERVED"); // carried on an overwrite
    // The sixth record, made by the append above, starts at 5 * 1030 and has zeros in the same
    // eight bytes.
    EXPECT_EQ(after.substr(5 * 1030 + 12, 8), std::string(8, '\0'));
}

TEST_F(NoteSave, FindsTheOpenNoteOfARecord) {
    const auto four = open(4);
    EXPECT_EQ(notes.find(4), four);
    EXPECT_EQ(notes.find(3), std::nullopt);
    remove(1);
    // find() goes by the present number: the note opened as 4 answers to 3 once record 1 is gone.
    EXPECT_EQ(notes.find(3), four);
    notes.untrack(four);
    EXPECT_EQ(notes.find(3), std::nullopt);
}
