// The folder a new user starts with, as the build made it.
#include "store/contact_book_layout.h"
#include "store/schedule_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <set>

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
    const std::int16_t bar[] = {0, 900, 690, 4455, 1, 0, 1};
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

    // Calendar: top 1200, left 600, 7800 high, 10800 wide, quick scan panel
    // and Auto Highlight on.
    EXPECT_EQ(readFile(kTemplate / "config" / "calcfg.vqc"), slots({1200, 600, 7800, 10800, 1, 1}));
}

// Help only ever opens the contents page, so every window's page must be
// reachable from it, and no link may lead nowhere.
TEST(Template, EveryHelpPageIsLinkedFromTheContentsAndEveryLinkArrives) {
    const fs::path help = kTemplate / "vqhelp";
    const std::regex href(R"(href="([^"#:]*)(#([^"]*))?")");
    std::set<std::string> linked;
    for (const auto& e : fs::directory_iterator(help)) {
        if (e.path().extension() != ".html") continue;
        const std::string page = readFile(e.path());
        for (std::sregex_iterator m(page.begin(), page.end(), href), end; m != end; ++m) {
            const std::string target =
                (*m)[1].str().empty() ? e.path().filename().string() : (*m)[1].str();
            SCOPED_TRACE(e.path().filename().string() + " -> " + (*m)[0].str());
            ASSERT_TRUE(fs::is_regular_file(help / target));
            if ((*m)[3].matched) {
                EXPECT_NE(readFile(help / target).find("id=\"" + (*m)[3].str() + "\""),
                          std::string::npos);
            }
            if (e.path().filename() == "index.html") linked.insert(target);
        }
    }
    // One page for each area's windows.
    for (const char* page : {"schedule.html", "alarms.html", "calendar.html", "contacts.html",
                             "deskslips.html", "tools.html", "toolbar.html", "fixwright.html"}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(linked.count(page));
    }
    for (const auto& e : fs::directory_iterator(help))
        if (e.path().extension() == ".html" && e.path().filename() != "index.html") {
            EXPECT_TRUE(linked.count(e.path().filename().string())) << e.path().filename();
        }
}

// A new user's windows open below the tool bar, not over its buttons.
TEST(Template, TheFirstWindowsOpenBelowTheToolBar) {
    const auto slot = [](const fs::path& file, int n) {
        const std::string b = readFile(kTemplate / "config" / file);
        const std::size_t at = 2 * static_cast<std::size_t>(n - 1);
        if (b.size() < at + 2) return -1;
        return static_cast<int>(static_cast<std::int16_t>(
            static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8));
    };
    const int barBottom = slot("tbar.vqc", 13) + slot("tbar.vqc", 15);
    ASSERT_GT(barBottom, 0);
    struct Place {
        const char* window;
        int top;
    };
    const Place places[] = {
        {"Schedule & Tasks", slot("schcfg.vqc", ScheduleSettings::Top)},
        {"Calendar", slot("calcfg.vqc", 1)},
        // No layout file in a new folder: the book opens at its default place.
        {"Contact Book", ContactBookLayout::kDefaultTop},
    };
    EXPECT_FALSE(fs::exists(kTemplate / "config" / "cbcfg.vqc"));
    for (const Place& p : places)
        EXPECT_GE(p.top, barBottom) << p.window;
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
