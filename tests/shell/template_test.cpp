// The folder a new user starts with, as the build made it.
#include "store/schedule_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <iterator>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kd::test {
namespace {

namespace fs = std::filesystem;
const fs::path kTemplate = KD_TEMPLATE_DIR;

std::string slots(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::int16_t x : v) {
        s += static_cast<char>(x & 0xFF);
        s += static_cast<char>((x >> 8) & 0xFF);
    }
    return s;
}

std::string spaces(std::size_t n) {
    return std::string(n, ' ');
}

TEST(Template, HoldsEveryFileAndFolderOfANewProgramFolder) {
    for (const char* f :
         {"config/gcon.vqc", "config/glob.vqc", "config/tbar.vqc", "config/schcfg.vqc",
          "config/schcfg2.vqc", "config/calcfg.vqc", "vqhelp/index.html", "vqhelp/default.wav",
          "vqhelp/calendar.html", "vqhelp/deskslips.html", "vqhelp/tools.html",
          "vqhelp/fixwright.html", "vqhelp/search.html"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(fs::is_regular_file(kTemplate / f));
        EXPECT_GT(fs::file_size(kTemplate / f), 0u);
    }
    for (const char* d : {"data", "backup"}) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(fs::is_directory(kTemplate / d));
        EXPECT_TRUE(fs::is_empty(kTemplate / d));
    }
    // A few stationery pictures to choose from.
    ASSERT_TRUE(fs::is_directory(kTemplate / "stationery"));
    EXPECT_GE(
        std::distance(fs::directory_iterator(kTemplate / "stationery"), fs::directory_iterator()),
        3);
    const std::string wav = readFile(kTemplate / "vqhelp" / "default.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_NE(readFile(kTemplate / "vqhelp" / "index.html").find("<html"), std::string::npos);
    EXPECT_NE(readFile(kTemplate / "vqhelp" / "index.html").find("href=\"deskslips.html\""),
              std::string::npos);
    EXPECT_NE(readFile(kTemplate / "vqhelp" / "index.html").find("href=\"search.html\""),
              std::string::npos);
}

TEST(Template, SettingsFilesHoldTheNewUsersValues) {
    // Hours: record 4 of 392-byte records; "Today's Events" and 9 AM to 5 PM.
    std::string glob(4 * 392, '\0');
    glob.replace(3 * 392, 25,
                 "1" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0') + " ");
    EXPECT_EQ(readFile(kTemplate / "config" / "glob.vqc"), glob);

    // Tool bar: slots 13..19 top, left, height, width, shown on start-up, not
    // on top, one row of twelve.
    std::vector<std::int16_t> tbar(19, 0);
    const std::int16_t bar[] = {600, 900, 690, 4455, 1, 0, 1};
    for (int i = 0; i < 7; ++i)
        tbar[12 + i] = bar[i];
    EXPECT_EQ(readFile(kTemplate / "config" / "tbar.vqc"), slots(tbar));

    // Global settings: no backup on exit, the schedule at start-up, no backup folder.
    std::string gcon = slots({0, 1}) + spaces(100);
    EXPECT_EQ(readFile(kTemplate / "config" / "gcon.vqc"), gcon);

    // Schedule look: black on white, Arial, no stationery.
    std::string look = slots({0, 0, 0, 255, 255, 255}) + "Arial" + spaces(25) + spaces(30) +
                       std::string(102, '\0');
    ASSERT_EQ(look.size(), 174u);
    EXPECT_EQ(readFile(kTemplate / "config" / "schcfg2.vqc"), look);

    // Schedule window: category, "Alarm" and times shown, 9 points, To-Do list
    // and note shown, panel on the right at a third of the width.
    ScheduleSettings sch;
    sch.setSlot(ScheduleSettings::ShowCategories, 1);
    sch.setSlot(ScheduleSettings::ShowAlarms, 1);
    sch.setSlot(ScheduleSettings::ShowExactTimes, 1);
    sch.setSlot(ScheduleSettings::TextSize, 9);
    sch.setSlot(ScheduleSettings::Top, 1200);
    sch.setSlot(ScheduleSettings::Left, 1800);
    sch.setSlot(ScheduleSettings::ToDoShown, 1);
    sch.setSlot(ScheduleSettings::NotesShown, 1);
    sch.setSlot(ScheduleSettings::WidthDivisor, 3);
    EXPECT_EQ(readFile(kTemplate / "config" / "schcfg.vqc"),
              slots({sch.values.begin(), sch.values.end()}));

    // Calendar: top 600, left 600, 7800 high, 10800 wide, quick scan panel
    // and Auto Highlight on.
    EXPECT_EQ(readFile(kTemplate / "config" / "calcfg.vqc"), slots({600, 600, 7800, 10800, 1, 1}));
}

TEST(Template, StartupPreviewsArePicturesQtReads) {
    for (const char* f : {"gsch.gif", "gcal.gif", "gcon.gif"}) {
        SCOPED_TRACE(f);
        const std::string bytes = readFile(kTemplate / "vqhelp" / f);
        ASSERT_GT(bytes.size(), 13u);
        EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
        EXPECT_EQ(bytes.back(), ';');
        // Width and height from the screen descriptor: a window's shape.
        const int w = static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7])
                                                                 << 8;
        const int h = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9])
                                                                 << 8;
        EXPECT_EQ(w, 360);
        EXPECT_GT(h, 150);
    }
}

} // namespace
} // namespace kd::test
