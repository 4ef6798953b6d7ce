// The two settings files of the schedule window, byte for byte.
#include "schedule/schedule_choices.h"
#include "store/fields.h"
#include "store/initial_settings.h"
#include "store/schedule_settings.h"
#include "support/faulty_storage.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kd;
using kd::test::readFile;
using kd::test::TempProgramFolder;
using kd::test::writeFile;

namespace {

// A record with every field and the reserved area holding something.
std::string lookFixture() {
    // A look record is 174 bytes: six 16-bit colour parts at 0, the font name at 12, the
    // stationery name at 42, a 16-bit number at 72 and 100 reserved bytes from 74.
    std::string r(174, '\0');
    const std::int16_t colours[] = {10, 20, 30, 200, 210, 220};
    for (int i = 0; i < 6; ++i)
        putLe16(r, static_cast<std::size_t>(i * 2), colours[i]);
    putField(r, 12, 30, "Comic Sans MS");
    putField(r, 42, 30, "Parchment.jpg");
    putLe16(r, 72, -2);
    // The letters change from byte to byte, so reserved bytes that are shifted, blanked or lost
    // show up in a comparison.
    for (std::size_t i = 74; i < 174; ++i)
        r[i] = static_cast<char>('A' + i % 26);
    return r;
}

} // namespace

TEST(ScheduleSettingsFile, ReadsAll30SlotsAndWritesThemBackUnchanged) {
    TempProgramFolder tf;
    ScheduleSettings v;
    // Slots count from 1. The formula gives each slot its own value, from -7000 in slot 1 to 22000
    // in slot 30, so a slot read from the wrong place is noticed.
    for (int n = 1; n <= ScheduleSettings::kSlotCount; ++n)
        v.setSlot(n, static_cast<std::int16_t>(n * 1000 - 8000));
    v.setSlot(14, -1);    // reserved
    v.setSlot(30, 32767); // reserved
    const std::string bytes = ScheduleSettingsBytes(v);
    writeFile(ScheduleSettingsPath(tf.path()), bytes + "tail");

    ScheduleSettings s = ReadScheduleSettings(tf.path());
    EXPECT_EQ(s.slot(ScheduleSettings::Height), -7000);
    EXPECT_EQ(s.slot(14), -1);
    EXPECT_EQ(s.slot(30), 32767);
    // The single-slot read returns the raw stored number, -1000 for slot 7, and not the size
    // between 4 and 48 that textSize() would make of it.
    EXPECT_EQ(ReadScheduleSlot(tf.path(), ScheduleSettings::TextSize),
              v.slot(ScheduleSettings::TextSize));
    ASSERT_TRUE(WriteScheduleSettings(tf.path(), s));
    // All 30 slots in their places; bytes past slot 30 are not the window's.
    EXPECT_EQ(readFile(ScheduleSettingsPath(tf.path())), bytes + "tail");

    s.setSlot(ScheduleSettings::Width, 12000);
    ASSERT_TRUE(WriteScheduleSettings(tf.path(), s));
    std::string expect = bytes + "tail";
    // Slot n starts at byte (n - 1) * 2, which puts the width, slot 2, at byte 2. The rest of the
    // file, tail included, has to stay as it was.
    putLe16(expect, 2, 12000);
    EXPECT_EQ(readFile(ScheduleSettingsPath(tf.path())), expect);
}

TEST(ScheduleSettingsFile, MissingFileReadsAsZerosWithTheirMeanings) {
    TempProgramFolder tf;
    const ScheduleSettings s = ReadScheduleSettings(tf.path());
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(s.slot(n), 0) << n;
    // Zero is not taken literally here: it stands for unset, giving 9 points and a third of the
    // width.
    EXPECT_EQ(s.textSize(), 9);
    EXPECT_EQ(s.widthDivisor(), 3);
    EXPECT_FALSE(s.stationeryShown());
    EXPECT_FALSE(s.showCategories());
    EXPECT_FALSE(s.showExactTimes()); // 0 releases the exact-times switch
    EXPECT_FALSE(s.toDoShown());
    EXPECT_FALSE(s.notesShown());
    EXPECT_FALSE(s.alignLeft());
    EXPECT_FALSE(fs::exists(ScheduleSettingsPath(tf.path()))); // reading creates nothing

    ASSERT_TRUE(WriteScheduleSettings(tf.path(), s));
    // Saving writes the raw zeros, 30 slots of 2 bytes, and not the defaults that the accessors
    // derive from them.
    EXPECT_EQ(readFile(ScheduleSettingsPath(tf.path())), std::string(60, '\0'));
}

// Each row sets one slot and leaves the others at 0, so the remaining columns must show the
// defaults. A text size outside the range is held at the nearest end, 200 to 48 and -3 to 4,
// whereas a divisor such as 1 or -4 falls back to 3. Exact times are on for nonzero values such as
// 2 or -1, but alignment and bold need exactly 1: a 2 leaves them off.
TEST(ScheduleSettingsFile, SlotMeaningsOfStoredValues) {
    struct Case {
        int slot;
        std::int16_t value;
        int textSize, divisor;
        bool exactTimes, alignLeft, bold;
    } cases[] = {
        {7, 48, 48, 3, false, false, false},  {7, 4, 4, 3, false, false, false},
        {7, 200, 48, 3, false, false, false}, {7, -3, 4, 3, false, false, false},
        {15, 2, 9, 2, false, false, false},   {15, 5, 9, 5, false, false, false},
        {15, 1, 9, 3, false, false, false},   {15, -4, 9, 3, false, false, false},
        {6, 2, 9, 3, true, false, false},     {6, -1, 9, 3, true, false, false},
        {13, 1, 9, 3, false, true, false},    {13, 2, 9, 3, false, false, false},
        {10, 1, 9, 3, false, false, true},    {10, 2, 9, 3, false, false, false},
    };
    for (const Case& c : cases) {
        ScheduleSettings s;
        s.setSlot(c.slot, c.value);
        EXPECT_EQ(s.textSize(), c.textSize) << c.slot << "=" << c.value;
        EXPECT_EQ(s.widthDivisor(), c.divisor) << c.slot << "=" << c.value;
        EXPECT_EQ(s.showExactTimes(), c.exactTimes) << c.slot << "=" << c.value;
        EXPECT_EQ(s.alignLeft(), c.alignLeft) << c.slot << "=" << c.value;
        EXPECT_EQ(s.bold(), c.bold) << c.slot << "=" << c.value;
    }
}

TEST(ScheduleSettingsFile, DoneWritesSlot3AloneAndCreatesAMissingFile) {
    TempProgramFolder tf;
    const fs::path p = ScheduleSettingsPath(tf.path());
    ASSERT_TRUE(WriteStationerySwitch(tf.path(), true));
    // The new file ends with the slot just written: slots 1 and 2 as four zero bytes, then 1 with
    // its low byte first. The explicit length keeps the string from stopping at the first zero
    // byte.
    EXPECT_EQ(readFile(p), std::string("\0\0\0\0\x01\0", 6));

    ScheduleSettings v;
    // With -1 in every slot, a write that spilled into a neighbour of slot 3 would change the
    // bytes compared below.
    v.values.fill(-1);
    writeFile(p, ScheduleSettingsBytes(v));
    ASSERT_TRUE(WriteStationerySwitch(tf.path(), false));
    v.setSlot(ScheduleSettings::Stationery, 0);
    EXPECT_EQ(readFile(p), ScheduleSettingsBytes(v));
    ASSERT_TRUE(WriteStationerySwitch(tf.path(), true));
    v.setSlot(ScheduleSettings::Stationery, 1);
    EXPECT_EQ(readFile(p), ScheduleSettingsBytes(v));
}

// The step starts from the stored number, not from the size held within limits: 90 less one is 89,
// still above 48, so it becomes 30, where starting from 48 would give 47. An unset 0 counts as 9
// first, hence 10 and 8. Bold takes no step but still applies the limits, so 3 becomes 4.
TEST(ScheduleTextSize, ButtonsStepWithinFourToFortyEight) {
    struct Case {
        std::int16_t slot7;
        TextSizeButton button;
        int size;
    } cases[] = {
        {48, TextSizeButton::Increase, 30}, // above 48 drops to 30, not 48
        {47, TextSizeButton::Increase, 48}, {4, TextSizeButton::Decrease, 4},
        {5, TextSizeButton::Decrease, 4},   {0, TextSizeButton::Increase, 10},
        {0, TextSizeButton::Decrease, 8},   {0, TextSizeButton::Bold, 9},
        {12, TextSizeButton::Bold, 12},     {3, TextSizeButton::Bold, 4},
        {90, TextSizeButton::Decrease, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextTextSize(c.slot7, c.button), c.size)
            << c.slot7 << " button " << static_cast<int>(c.button);
}

// Decoding and encoding must give back all 174 bytes, including the number at 72 and the reserved
// area, because a save that changes one field rewrites the record around it.
TEST(ScheduleLookFile, RecordLayoutAndReservedBytesRoundTrip) {
    const std::string fix = lookFixture();
    const ScheduleLookRecord r = ScheduleLookRecord::decode(fix);
    EXPECT_EQ(r.text, (Rgb{10, 20, 30}));
    EXPECT_EQ(r.background, (Rgb{200, 210, 220}));
    EXPECT_EQ(r.fontName(), "Comic Sans MS");
    EXPECT_EQ(r.stationeryName(), "Parchment.jpg");
    EXPECT_EQ(r.encode(), fix);

    // A record never read from a file encodes its text and reserved areas as spaces and its
    // numbers as zero. That differs from the record WriteLookFromDialog makes in a missing file,
    // where untouched areas are zero bytes.
    ScheduleLookRecord fresh;
    fresh.FontName = std::string(40, 'f'); // cut at 30
    const std::string e = fresh.encode();
    ASSERT_EQ(e.size(), 174u);
    EXPECT_EQ(e.substr(0, 12), std::string(12, '\0'));
    EXPECT_EQ(e.substr(12, 30), std::string(30, 'f'));
    EXPECT_EQ(e.substr(42, 30), std::string(30, ' '));
    EXPECT_EQ(e.substr(72, 2), std::string(2, '\0'));
    EXPECT_EQ(e.substr(74), std::string(100, ' '));
}

// The lengths fit a record count of length / 174 rounded to the nearest whole number, with halves
// going to the even one: 87 is 0.5 and counts as 0, 88 counts as 1, 260 is 1.49 and counts as 1,
// and 261 is 1.5 and counts as 2.
TEST(ScheduleLookFile, UsedOnlyWhenTheFileHoldsExactlyOneRecord) {
    struct Case {
        std::uint64_t len;
        bool one;
    } cases[] = {{0, false},  {87, false}, {88, true},   {100, true},
                 {174, true}, {260, true}, {261, false}, {348, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HoldsOneLookRecord(c.len), c.one) << c.len;

    TempProgramFolder tf;
    const fs::path p = ScheduleLookPath(tf.path());
    EXPECT_FALSE(ReadScheduleLook(tf.path()));
    writeFile(p, lookFixture());
    ASSERT_TRUE(ReadScheduleLook(tf.path()));
    EXPECT_EQ(ReadScheduleLook(tf.path())->text, (Rgb{10, 20, 30}));
    writeFile(p, lookFixture() + lookFixture());
    EXPECT_FALSE(ReadScheduleLook(tf.path()));
    // Where ReadScheduleLook gives nothing, this variant returns a record with black for both
    // colours, so callers need no check of their own.
    const ScheduleLookRecord none = ReadScheduleLookOrEmpty(tf.path());
    EXPECT_EQ(none.background, (Rgb{0, 0, 0}));
    EXPECT_EQ(none.fontName(), "");
    // A cut-short record keeps the bytes it has.
    writeFile(p, lookFixture().substr(0, 100));
    // 100 bytes still round to one record, and the stationery name ends before byte 72, so it is
    // read whole.
    ASSERT_TRUE(ReadScheduleLook(tf.path()));
    EXPECT_EQ(ReadScheduleLook(tf.path())->stationeryName(), "Parchment.jpg");
}

TEST(ScheduleLookFile, DoneChangesTheColoursAndStationeryOfRecordOneOnly) {
    TempProgramFolder tf;
    const fs::path p = ScheduleLookPath(tf.path());
    const std::string second(174, 'z');
    // The second record is filled with one letter, so a write running past byte 173 would show.
    writeFile(p, lookFixture() + second); // two records: Done still rewrites record 1
    ASSERT_TRUE(WriteLookFromDialog(tf.path(), {255, 0, 1}, {2, 3, 255}, ""));
    // The expected bytes start from the old record, so the font name, the number at 72 and the
    // reserved area must survive the dialog's write.
    std::string expect = lookFixture();
    const std::int16_t colours[] = {255, 0, 1, 2, 3, 255};
    for (int i = 0; i < 6; ++i)
        putLe16(expect, static_cast<std::size_t>(i * 2), colours[i]);
    putField(expect, 42, 30, "");
    EXPECT_EQ(readFile(p), expect + second);

    fs::remove(p);
    ASSERT_TRUE(WriteLookFromDialog(tf.path(), {1, 2, 3}, {4, 5, 6}, "Linen.jpg"));
    const std::string made = readFile(p);
    ASSERT_EQ(made.size(), 174u);
    // Colour parts are stored like settings slots, six 16-bit numbers in 12 bytes, red, green and
    // blue of the text before those of the background.
    EXPECT_EQ(made.substr(0, 12), SlotFileBytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(made.substr(12, 30), std::string(30, '\0')); // the font name it never had
    EXPECT_EQ(made.substr(42, 30), padField("Linen.jpg", 30));
    EXPECT_EQ(made.substr(72), std::string(102, '\0'));
}

// Which record gets the new font depends on the file. If it holds exactly one, that record is the
// base; otherwise the caller's copy is. The copy's colours differ from the fixture's, so the
// result shows which base was used.
TEST(ScheduleLookFile, PreferenceSaveChangesTheFontOfTheOneRecord) {
    TempProgramFolder tf;
    const fs::path p = ScheduleLookPath(tf.path());
    ScheduleLookRecord windowCopy;
    windowCopy.text = {7, 7, 7};
    windowCopy.background = {250, 250, 250};
    windowCopy.StationeryName = "Graph Paper.png";

    writeFile(p, lookFixture());
    // The spaces around the font name are trimmed before it is stored.
    ASSERT_TRUE(WriteLookFont(tf.path(), "  Liberation Serif  ", windowCopy));
    std::string expect = lookFixture();
    putField(expect, 12, 30, "Liberation Serif");
    EXPECT_EQ(readFile(p), expect); // the file's colours, not the window's

    // No record: the window's copy with the font.
    fs::remove(p);
    ASSERT_TRUE(WriteLookFont(tf.path(), "Arial", windowCopy));
    ScheduleLookRecord want = windowCopy;
    want.FontName = "Arial";
    EXPECT_EQ(readFile(p), want.encode());

    // Two records are not read; the window's copy goes over record 1.
    writeFile(p, lookFixture() + lookFixture());
    ASSERT_TRUE(WriteLookFont(tf.path(), "Arial", windowCopy));
    // Only the first 174 bytes are replaced; the second record stays behind them.
    EXPECT_EQ(readFile(p), want.encode() + lookFixture());
}

TEST(ScheduleLookFile, FailedWriteReportsAndLeavesTheFile) {
    TempProgramFolder tf;
    const fs::path p = ScheduleLookPath(tf.path());
    writeFile(p, lookFixture());
    writeFile(ScheduleSettingsPath(tf.path()), SlotFileBytes(std::vector<std::int16_t>(30, 5)));
    // The writers are kept as callables so that each one meets the same storage fault and must
    // both report failure and leave its file as it was.
    const std::function<Status()> writers[] = {
        [&] { return WriteLookFont(tf.path(), "Arial", {}); },
        [&] { return WriteLookFromDialog(tf.path(), {}, {}, "x"); },
        [&] { return WriteStationerySwitch(tf.path(), false); },
        [&] { return WriteScheduleSettings(tf.path(), {}); },
    };
    for (const auto& write : writers) {
        // The writers are handed only the folder path, so the fault works through this object's
        // lifetime. A new one is made for each writer, and the last is gone before the files are
        // read back.
        kd::test::FaultyStorage faulty(1);
        EXPECT_FALSE(write());
    }
    EXPECT_EQ(readFile(p), lookFixture());
    EXPECT_EQ(readFile(ScheduleSettingsPath(tf.path())),
              SlotFileBytes(std::vector<std::int16_t>(30, 5)));
}

// A stored name is trimmed and then has to be a single file name within the stationery folder.
// Both kinds of slash are refused on every platform, as are colons, control characters and the
// names "." and "..". Dots inside a longer name are fine, so a..b.png passes. The root need not
// exist, as only the path is worked out.
TEST(StationeryName, OnlyAPlainFileNameNamesAStationery) {
    const fs::path root = "/pf";
    struct Case {
        const char* name;
        const char* file; // nullptr: refused
    } cases[] = {
        {"Parchment.jpg", "/pf/stationery/Parchment.jpg"},
        {"  Blue Lines.bmp   ", "/pf/stationery/Blue Lines.bmp"},
        {"a..b.png", "/pf/stationery/a..b.png"},
        {"", nullptr},
        {"   ", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"../config/schcfg.vqc", nullptr},
        {"..\\config\\schcfg.vqc", nullptr},
        {"sub/x.jpg", nullptr},
        {"sub\\x.jpg", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share\\x.jpg", nullptr},
        {"C:\\pictures\\x.jpg", nullptr},
        {"C:x.jpg", nullptr},
        {"x.jpg:stream", nullptr},
        {"bad\tname.jpg", nullptr},
    };
    for (const Case& c : cases) {
        const auto path = StationeryPath(root, c.name);
        if (c.file) {
            ASSERT_TRUE(path) << c.name;
            EXPECT_EQ(*path, fs::path(c.file)) << c.name;
        } else {
            EXPECT_FALSE(path) << c.name;
        }
    }
    // Record text is Windows-1252; the file's name on disk is UTF-8.
    EXPECT_EQ(StationeryPath(root, "Caf\xE9.jpg")->filename().string(), "Caf\xC3\xA9.jpg");
}

// Sorting ignores case: by plain byte order "Blue Lines.bmp" and "Parchment.jpg" would come before
// "a.png". Names starting with a dot and subfolders are left out, and a missing folder gives an
// empty list instead of an error.
TEST(StationeryName, TheListShowsTheFolderFilesSorted) {
    TempProgramFolder tf;
    const fs::path st = StationeryFolder(tf.path());
    for (const char* n : {"linen.jpg", "Blue Lines.bmp", "Parchment.jpg", ".hidden.png", "a.png"})
        writeFile(st / n, "x");
    fs::create_directories(st / "folder");
    EXPECT_EQ(ListStationery(tf.path()),
              (std::vector<std::string>{"a.png", "Blue Lines.bmp", "linen.jpg", "Parchment.jpg"}));
    fs::remove_all(st);
    EXPECT_TRUE(ListStationery(tf.path()).empty());
}

TEST(SchedulePreferenceSave, WritesTheWindowIntoItsSlotsAndCarriesTheRest) {
    TempProgramFolder tf;
    ScheduleSettings v;
    // Slots start as 100 to 129, all different and none equal to a value saved below, so both a
    // slot left unwritten and one written by mistake can be told apart.
    for (int n = 1; n <= ScheduleSettings::kSlotCount; ++n)
        v.setSlot(n, static_cast<std::int16_t>(99 + n));
    writeFile(ScheduleSettingsPath(tf.path()), ScheduleSettingsBytes(v));
    writeFile(ScheduleLookPath(tf.path()), lookFixture());

    ScheduleSettings s = ReadScheduleSettings(tf.path());
    // The text size travels in the settings and not in the preferences, so the save must take it
    // from s.
    s.setSlot(ScheduleSettings::TextSize, 30); // kept current by the size buttons
    SchedulePreferences p;
    // Measures are rounded to whole twips, 7005.4 to 7005 and 10064.6 to 10065, and then have to
    // fit a signed 16-bit slot, so 40000 is stored as 32767.
    p.height = 7005.4;
    p.width = 10064.6;
    p.top = -120;
    p.left = 40000; // beyond a slot: held at its largest
    p.listHasPicture = true;
    p.showExactTimes = true;
    p.bold = true;
    p.notesShown = true;
    ScheduleLookRecord windowCopy;
    // One call writes both files and reports on each separately. The look file holds one record,
    // so only its font changes and windowCopy is not used.
    const PreferenceSaveResult r = SaveSchedulePreferences(tf.path(), s, p, "Arial ", windowCopy);
    EXPECT_TRUE(r.settings);
    EXPECT_TRUE(r.look);

    // Starting from the old values makes each slot not set below an assertion that it was carried
    // over.
    ScheduleSettings want = v;
    want.setSlot(ScheduleSettings::Height, 7005);
    want.setSlot(ScheduleSettings::Width, 10065);
    want.setSlot(ScheduleSettings::Stationery, 1); // the list has a picture
    want.setSlot(ScheduleSettings::ShowCategories, 0);
    want.setSlot(ScheduleSettings::ShowAlarms, 0);
    want.setSlot(ScheduleSettings::ShowExactTimes, 1);
    want.setSlot(ScheduleSettings::TextSize, 30);
    want.setSlot(ScheduleSettings::Top, -120);
    want.setSlot(ScheduleSettings::Left, 32767);
    want.setSlot(ScheduleSettings::Bold, 1);
    want.setSlot(ScheduleSettings::ToDoShown, 0); // To-Do panel
    want.setSlot(ScheduleSettings::NotesShown, 1);
    EXPECT_EQ(readFile(ScheduleSettingsPath(tf.path())),
              ScheduleSettingsBytes(want)); // 13..30 as read
    std::string look = lookFixture();
    putField(look, 12, 30, "Arial");
    EXPECT_EQ(readFile(ScheduleLookPath(tf.path())), look);
}

// The flag passed in is the present alignment; the call stores its opposite in the slot and
// returns it.
TEST(SchedulePreferenceSave, AlignmentFlipsAndWidthEntriesMapToDivisors) {
    ScheduleSettings s;
    EXPECT_TRUE(FlipAlignment(s, false)); // "Align to right" checked: the panel goes left
    EXPECT_EQ(s.slot(ScheduleSettings::AlignLeft), 1);
    EXPECT_FALSE(FlipAlignment(s, true)); // also when "Align to left" is chosen again
    EXPECT_EQ(s.slot(ScheduleSettings::AlignLeft), 0);
    // Percentages pair with whole divisors, 33 with 3 because 100 / 3 is cut to 33.
    const int pairs[][2] = {{20, 5}, {25, 4}, {33, 3}, {50, 2}};
    for (const auto& pr : pairs) {
        EXPECT_EQ(DivisorOfWidthEntry(pr[0]), pr[1]);
        EXPECT_EQ(PercentOfDivisor(pr[1]), pr[0]);
    }
    // A percentage outside the four entries gives 0, and a divisor of 0 is shown as 33, in line
    // with widthDivisor() reading an unset slot as 3.
    EXPECT_EQ(DivisorOfWidthEntry(40), 0);
    EXPECT_EQ(PercentOfDivisor(0), 33);
}

namespace {
// Reads of one file fail as a bad sector or a lost network share would.
struct UnreadableFile final : kd::test::PassThroughStorage {
    explicit UnreadableFile(fs::path p) : path(std::move(p)) {}
    fs::path path;
    // Only reads of the one path fail, and out is emptied so that no earlier bytes pass for data.
    // Other files still go through to the real storage.
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        if (p == path) {
            out.clear();
            return Status::Fail("cannot read");
        }
        return PassThroughStorage::readAt(p, o, l, out);
    }
};
} // namespace

// Both writers keep part of the old record, so a failed read must stop them. If it were treated
// like a missing file, they would build a new record and lose the stored colours, font or reserved
// bytes.
TEST(ScheduleLookFile, AnUnreadableRecordIsNotWrittenOver) {
    TempProgramFolder tf;
    const fs::path p = ScheduleLookPath(tf.path());
    writeFile(p, lookFixture());
    const std::function<Status()> writers[] = {
        [&] { return WriteLookFont(tf.path(), "Arial", {}); },
        [&] {
            return WriteLookFromDialog(tf.path(), {1, 2, 3}, {4, 5, 6}, "x");
        },
    };
    for (const auto& write : writers) {
        UnreadableFile unreadable(p);
        EXPECT_FALSE(write());
    }
    EXPECT_EQ(readFile(p), lookFixture());
}
