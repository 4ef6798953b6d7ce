// \config\calcfg.vqc: six slots, byte for byte, and what a bad file gives.
#include "store/calendar_settings.h"
#include "support/faulty_storage.h"
#include "support/passthrough_storage.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Builds the expected bytes low byte first without the store's own helpers, so a byte order
// mistake there cannot cancel out. For example, -30 is 0xFFE2 and becomes E2 FF.
std::string le(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) {
        s += static_cast<char>(x & 0xFF);
        s += static_cast<char>((x >> 8) & 0xFF);
    }
    return s;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// calcfg.vqc left by another.
class CalendarSettingsTest : public ::testing::Test {
protected:
    fs::path file() const { return CalendarSettingsPath(folder_.path()); }
    test::TempProgramFolder folder_;
};

TEST_F(CalendarSettingsTest, WritesSixSlotsAndKeepsWhatFollows) {
    CalendarSettings s;
    s.Top = 1200;
    s.Left = -30; // a window partly off the left edge
    s.Height = 7005;
    s.Width = 12345;
    s.QuickScan = true;
    s.AutoHighlight = false;
    ASSERT_TRUE(WriteCalendarSettings(folder_.path(), s));
    EXPECT_EQ(readFile(file()), le({1200, -30, 7005, 12345, 1, 0}));
    const CalendarSettingsRead r = ReadCalendarSettings(folder_.path());
    EXPECT_EQ(r.source, CalendarSettingsSource::File);
    EXPECT_EQ(r.settings, s);

    // A longer file keeps its later bytes.
    writeFile(file(), le({1, 2, 3, 4, 0, 1, 77, 88}) + "x");
    // The file now holds eight slots and an odd byte. The save may replace only the first 12
    // bytes, so 77, 88 and the x must come through.
    s.QuickScan = false;
    s.AutoHighlight = true;
    ASSERT_TRUE(WriteCalendarSettings(folder_.path(), s));
    EXPECT_EQ(readFile(file()), le({1200, -30, 7005, 12345, 0, 1, 77, 88}) + "x");

    // Only 1 switches on.
    writeFile(file(), le({10, 20, 30, 40, 2, -1}));
    // An odd switch value counts as off but does not spoil the rest: the position and size in the
    // same file are still used.
    const CalendarSettings odd = ReadCalendarSettings(folder_.path()).settings;
    EXPECT_EQ(odd.Top, 10);
    EXPECT_EQ(odd.Width, 40);
    EXPECT_FALSE(odd.QuickScan);
    EXPECT_FALSE(odd.AutoHighlight);
}

TEST_F(CalendarSettingsTest, AMissingShortOrUnreadableFileGivesTheDefaultsAndStaysAsItWas) {
    const CalendarSettings design = DefaultCalendarSettings();
    EXPECT_EQ(design.encode(), le({1200, 600, 7800, 10800, 1, 1}));

    CalendarSettingsRead r = ReadCalendarSettings(folder_.path());
    EXPECT_EQ(r.source, CalendarSettingsSource::Missing);
    EXPECT_EQ(r.settings, design);
    EXPECT_FALSE(fs::exists(file())) << "reading makes no file";

    // These are 0, 10 and 5 bytes long, all under the 12 that six slots need. A short file is
    // refused as a whole, so its leading 1, 2, 3, 4 must not leak into the settings.
    for (const std::string& bytes : {std::string(), le({1, 2, 3, 4, 1}), le({5, 6}) + "x"}) {
        writeFile(file(), bytes);
        r = ReadCalendarSettings(folder_.path());
        EXPECT_EQ(r.source, CalendarSettingsSource::Short) << bytes.size();
        EXPECT_EQ(r.settings, design);
        EXPECT_EQ(readFile(file()), bytes);
    }
    // One byte more than six slots is a whole file with a tail.
    writeFile(file(), le({1, 2, 3, 4, 1, 1}) + "z");
    EXPECT_EQ(ReadCalendarSettings(folder_.path()).source, CalendarSettingsSource::File);

    // The read fails yet leaves bytes in the buffer. A reader that looked at the buffer before the
    // status would see seven bytes and report Short instead of Unreadable.
    struct Unreadable final : test::PassThroughStorage {
        Status readAt(const fs::path& p, std::uint64_t, std::size_t, std::string& out) override {
            out = "garbage";
            return Status::Fail("cannot read " + p.string() + ": Permission denied");
        }
    } broken;
    r = ReadCalendarSettings(folder_.path());
    EXPECT_EQ(r.source, CalendarSettingsSource::Unreadable);
    EXPECT_EQ(r.settings, design);
    // The storage's own message must reach the caller, so that the cause can be shown.
    EXPECT_NE(r.status.error().find("Permission denied"), std::string::npos);
}

TEST_F(CalendarSettingsTest, AFailedWriteSaysSoAndLeavesTheFile) {
    const std::string before = le({1, 2, 3, 4, 0, 0});
    writeFile(file(), before);
    test::FaultyStorage faulty(1);
    // The defaults differ from the stored bytes in every slot, so even a partly done write would
    // show in the comparison below.
    EXPECT_FALSE(WriteCalendarSettings(folder_.path(), DefaultCalendarSettings()));
    EXPECT_EQ(readFile(file()), before);
}

} // namespace
