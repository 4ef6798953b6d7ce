// The calendar's readers meet month files and settings files of random
// bytes: wholly random, plausible records of the shown month, cut-off tails.
// Nothing may crash (the sanitisers watch every access) and what comes back
// stays within its shape.
#include "calendar/month_grid.h"
#include "store/calendar_settings.h"
#include "store/schedule_store.h"
#include "support/random_bytes.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd;
using namespace std::string_view_literals;
using kd::test::writeFile;

namespace {

// Builds the random input for the test below. Every draw comes from one generator built from the
// seed, so a failing seed replays the same files, while an added or removed draw changes all that
// follow it.
struct Bytes : test::RandomBytes {
    using RandomBytes::RandomBytes;
    std::string plausible(std::size_t n) {
        // The sv suffix gives the alphabet its full length; as a plain C string it would end at
        // the \0 and lose the three high bytes after it.
        return RandomBytes::plausible(n, "0123456789-: AMPEVRYDAYdentis\r\n\0\xFF\xCA\xEA"sv);
    }
    std::string tag() {
        switch (below(5)) {
        // The day is not padded, so 7 gives "03-7-1999", one character short, and 39 gives a date
        // March does not have.
        case 0: return "03-" + std::to_string(below(40)) + "-1999";
        case 1: return "03-" + std::to_string(10 + below(25)) + "-1999";
        case 2: return "03-0" + std::to_string(below(10)) + "-1999" + plausible(3);
        case 3: return plausible(25);
        default: return random(25);
        }
    }
    std::string record() {
        // One record in four is pure noise; the others have the layout of a real item with some
        // odd fields in it.
        if (below(4) == 0) return random(ScheduleItem::kSize);
        return test::MakeItem({.tag = tag(),
                               .time = below(2) ? "9:05:00 AM" : plausible(12),
                               .text = below(2) ? plausible(225) : random(225),
                               .category = below(2) ? "Meeting" : random(24)})
            .encode();
    }
    std::string monthFile() {
        std::string out;
        const int n = below(12);
        for (int i = 0; i < n; ++i)
            out += record();
        // Half the files get up to 391 stray bytes at the end, so a reader cannot count on the
        // length being a whole number of records.
        if (below(2)) out += random(static_cast<std::size_t>(below(392)));
        return out;
    }
    std::string filter() {
        static const char* kFilters[] = {"_All dates with items",
                                         "_Contains ",
                                         "_Contains",
                                         "_contains DEN",
                                         "Meeting",
                                         "_Contains \xEA",
                                         ""};
        return below(5) ? kFilters[below(7)]
                        : "_Contains " + plausible(static_cast<std::size_t>(below(6)));
    }
};

TEST(CalendarRandomFiles, ScanQuickScanAndSettingsKeepTheirShape) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Bytes b(seed);
        test::TempProgramFolder f;
        f.clock().set({{1999, 3, 10}, 9, 0, 0});
        const fs::path month = MonthFilePath(f.path(), "03-01-1999");
        const std::string bytes = b.monthFile();
        writeFile(month, bytes);
        writeFile(CalendarSettingsPath(f.path()), b.random(static_cast<std::size_t>(b.below(30))));

        const DayMarks marks = MarkDays(bytes, ParseHighlightFilter(b.filter()), 3, 1999);
        // Days count from 1, so bit 0 stands for no day and must stay clear whatever the tags say.
        EXPECT_FALSE(marks.test(0));
        for (const std::string& key : {std::string("03-05-1999"), b.plausible(10), std::string()}) {
            const std::string text = QuickScanText(bytes, key);
            const std::string end = std::string(25, '_') + "\r\n";
            if (!text.empty()) {
                // The closing line is 27 characters. For a shorter text the subtraction wraps
                // round and substr throws, so that fails the test too.
                EXPECT_EQ(text.substr(text.size() - end.size()), end);
            }
            (void)QuickScanTitle(key);
        }

        CalendarMemory memory;
        MonthCalendar cal(memory, f.path());
        cal.refresh(b.filter(), b.below(4) != 0, f.clock().today());
        EXPECT_EQ(cal.title(), "March 1999");
        // The indexes run from -1 to 42, so a negative one is among them.
        for (int i = 0; i < 6; ++i)
            (void)cal.hover(b.below(44) - 1);
        cal.clearHighlights(f.clock().today());
        int dated = 0;
        for (const CalendarCell& c : cal.cells())
            dated += !c.dateKey.empty();
        // Each day of March has a key even when the file is empty or noise: the dates come from
        // the month, not from the records.
        EXPECT_EQ(dated, 31);

        const CalendarSettingsRead r = ReadCalendarSettings(f.path());
        if (r.source != CalendarSettingsSource::File) {
            // Settings not taken from the file must be the defaults as a whole, never a mix with
            // half-read values.
            EXPECT_EQ(r.settings, DefaultCalendarSettings());
        }
        EXPECT_EQ(test::readFile(month), bytes) << "reading changes nothing";
    }
}

} // namespace
