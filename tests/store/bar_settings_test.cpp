// The tool bar's shapes, its settings file and the tray clock's time.
#include "store/bar_settings.h"
#include "store/fields.h"
#include "store/slot_file.h"
#include "support/faulty_storage.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

// Looks up each arrangement by its number, 1 to 6, and checks the stored sizes both as literals
// and against the rule behind them, so a changed row must still fit its neighbours.
TEST(ButtonArrangements, SizesFollowTheirRowsExceptTheRowOfTwelve) {
    struct Case {
        int n;
        const char* caption;
        int rows, columns, height, width;
    };
    const Case cases[] = {
        {1, "1 x 12", 1, 12, 690, 4455}, {2, "2 x 6", 2, 6, 1020, 2280},
        {3, "3 x 4", 3, 4, 1350, 1560},  {4, "4 x 3", 4, 3, 1680, 1200},
        {5, "6 x 2", 6, 2, 2340, 840},   {6, "12 x 1", 12, 1, 4320, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const ButtonArrangement* a = FindArrangement(c.n);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->caption, c.caption);
        EXPECT_EQ(a->rows, c.rows);
        EXPECT_EQ(a->columns, c.columns);
        EXPECT_EQ(a->rows * a->columns, 12);
        EXPECT_EQ(a->height, c.height);
        // One row gives 360 + 330 = 690 and twelve rows give 360 + 3960 = 4320.
        EXPECT_EQ(a->height, 360 + 330 * a->rows);
        // Widths have no formula check because one breaks the pattern: 120 + 360 for each column
        // gives 480 for one column and 2280 for six, but twelve columns would give 4440 and the
        // table holds 4455.
        EXPECT_EQ(a->width, c.width);
    }
    // A number outside 1 to 6 gives null, so callers must test the pointer. Zero matters most,
    // since an empty settings file reads back as arrangement 0.
    for (int bad : {0, -1, 7, 100})
        EXPECT_EQ(FindArrangement(bad), nullptr) << bad;
}

// Hours 0 and 12 both show as 12, and 13 wraps to 1. The minute keeps two digits, the hour gets no
// leading zero, and no space comes before AM or PM.
TEST(TrayClock, TwelveHourTimeWithItsDesignator) {
    struct Case {
        int h, m;
        const char* text;
    };
    const Case cases[] = {
        {0, 7, "12:07AM"},   {0, 0, "12:00AM"},   {1, 5, "1:05AM"},
        {11, 59, "11:59AM"}, {12, 30, "12:30PM"}, {13, 0, "1:00PM"},
        {21, 5, "9:05PM"},   {23, 59, "11:59PM"}, {9, 10, "9:10AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayClockTime(c.h, c.m), c.text) << c.h << ":" << c.m;
}

TEST(SlotRange, PositionsBeyondSixteenBitsAreHeldAtTheEdge) {
    // Values round to the nearest whole number and are then held within -32768 to 32767, so 40000
    // becomes 32767 instead of wrapping to a negative position. NaN has to be caught too, as
    // converting it to an integer is undefined; it lands on the lower edge.
    const struct Case {
        double twips;
        std::int16_t slot;
    } cases[] = {
        {4455.4, 4455},     {-90.6, -91},           {1199.5, 1200},   {-14.4, -14},
        {1234, 1234},       {40000, 32767},         {-40000, -32768}, {32767.4, 32767},
        {-32768.4, -32768}, {std::nan(""), -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToSlot(c.twips), c.slot) << c.twips;
}

namespace {

// Slots 1..12 hold bytes the program must never touch; a slot 20 beyond them too.
std::string fixture() {
    // Slots 1 to 12 hold -1001 to -1012, all different, so a shifted or overwritten slot shows.
    // They fill bytes 0 to 23, the seven settings bytes 24 to 37, and the last slot bytes 38 and
    // 39.
    std::string f;
    for (int i = 1; i <= 12; ++i)
        f += le16(static_cast<std::int16_t>(-1000 - i));
    for (std::int16_t v : {600, 900, 4320, 480, 1, 0, 6})
        f += le16(v);
    f += le16(0x7E7E);
    return f;
}

} // namespace

TEST(BarSettingsFile, ReadsSlotsThirteenToNineteen) {
    test::TempProgramFolder dir;
    writeFile(BarSettingsPath(dir.path()), fixture());
    const BarSettings s = ReadBarSettings(dir.path());
    EXPECT_EQ(s.Top, 600);
    EXPECT_EQ(s.Left, 900);
    EXPECT_EQ(s.Height, 4320);
    EXPECT_EQ(s.Width, 480);
    EXPECT_EQ(s.ShowOnStartup, 1);
    EXPECT_EQ(s.AlwaysOnTop, 0);
    EXPECT_EQ(s.Arrangement, 6);
}

TEST(BarSettingsFile, WritesOnlyItsSevenSlotsInOneWrite) {
    test::TempProgramFolder dir;
    const auto path = BarSettingsPath(dir.path());
    const std::string before = fixture();
    writeFile(path, before);
    BarSettings s;
    s.Top = -300;
    s.Left = 12000;
    s.Height = 1020;
    s.Width = 2280;
    s.ShowOnStartup = 0;
    s.AlwaysOnTop = 1;
    s.Arrangement = 2;
    {
        // The failure point lies far beyond what one save needs, so this storage only counts
        // writes.
        test::FaultyStorage counting(/*failAtWrite=*/1000);
        ASSERT_TRUE(WriteBarSettings(dir.path(), s));
        EXPECT_EQ(counting.writes(), 1);
    }
    // Slot n starts at byte 2 * (n - 1), so slot 13 is at 24, and the first byte after slot 19 is
    // 38.
    std::string expected = before.substr(0, 24);
    for (std::int16_t v : {-300, 12000, 1020, 2280, 0, 1, 2})
        expected += le16(v);
    expected += before.substr(38);
    EXPECT_EQ(readFile(path), expected);
    // And reading gives back what was written.
    const BarSettings back = ReadBarSettings(dir.path());
    EXPECT_EQ(back.Top, -300);
    EXPECT_EQ(back.AlwaysOnTop, 1);
    EXPECT_EQ(back.Arrangement, 2);
}

TEST(BarSettingsFile, MissingFileIsCreatedEmptyAndReadsAsZeros) {
    test::TempProgramFolder dir;
    const auto path = BarSettingsPath(dir.path());
    const BarSettings s = ReadBarSettings(dir.path());
    // Reading has a side effect here: it leaves an empty file behind, which the write below then
    // extends.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(s.Height, 0);
    EXPECT_EQ(s.Arrangement, 0);
    // Writing into the empty file leaves zeros in slots 1..12.
    BarSettings w;
    w.Arrangement = 3;
    ASSERT_TRUE(WriteBarSettings(dir.path(), w));
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(bytes.substr(0, 24), std::string(24, '\0'));
    EXPECT_EQ(getLe16(bytes, 36), 3);
}
