// The calendar's month: cells, filter, highlight scan, Clear Highlights and
// the quick scan, with the reads each of them makes.
#include "calendar/month_grid.h"
#include "store/ansi.h"
#include "store/problems.h"
#include "store/schedule_store.h"
#include "store/text.h"
#include "support/passthrough_storage.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

using namespace kd;
using kd::test::MakeItem;

namespace {

std::string Bytes(const std::vector<ScheduleItem>& items) {
    std::string b;
    for (const auto& it : items)
        b += it.encode();
    return b;
}

// The days marked, as a list.
std::vector<int> Days(const DayMarks& m) {
    std::vector<int> out;
    for (int d = 0; d < 32; ++d)
        if (m.test(static_cast<std::size_t>(d))) out.push_back(d);
    return out;
}

// The cells that hold a date: first and last index, and how many.
struct Span {
    int first = -1, last = -1, dated = 0;
};
Span DatedCells(const CalendarCells& cells) {
    Span s;
    for (int c = 0; c < kCalendarCells; ++c) {
        if (cells[static_cast<std::size_t>(c)].dateKey.empty()) continue;
        if (s.first < 0) s.first = c;
        s.last = c;
        ++s.dated;
    }
    return s;
}

TEST(MonthCells, EachMonthStartsUnderItsWeekdayAndEndsOnItsLastDay) {
    struct Case {
        int month, year, first, last;
    } cases[] = {
        {1, 2000, 6, 36},  // begins on a Saturday, 31 days
        {8, 1999, 0, 30},  // begins on a Sunday
        {2, 2000, 2, 30},  // leap year: 29 days from a Tuesday
        {2, 1999, 1, 28},  // 28 days from a Monday
        {12, 2099, 2, 32}, // the last month the year box offers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CalendarTitle(c.month, c.year));
        CalendarCells cells;
        FillMonthCells(cells, c.month, c.year, "01-01-1990");
        const Span s = DatedCells(cells);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        EXPECT_EQ(s.dated, c.last - c.first + 1);
        for (int i = 0; i < kCalendarCells; ++i) {
            const CalendarCell& cell = cells[static_cast<std::size_t>(i)];
            if (i < c.first || i > c.last) {
                EXPECT_EQ(cell, CalendarCell{}) << "cell " << i;
                continue;
            }
            const int day = i - c.first + 1;
            EXPECT_EQ(cell.caption, " " + std::to_string(day) + "\r\n\r\n");
            EXPECT_EQ(cell.dateKey, DateKey({c.year, c.month, day}));
            EXPECT_EQ(cell.colour, CellColour::White);
        }
    }
}

TEST(MonthCells, TitleTodayAndABlankingRefill) {
    EXPECT_EQ(CalendarTitle(3, 1999), "March 1999");
    EXPECT_EQ(CalendarTitle(12, 2099), "December 2099");

    CalendarCells cells;
    FillMonthCells(cells, 1, 2000, "01-15-2000");
    EXPECT_EQ(cells[20].dateKey, "01-15-2000");
    EXPECT_EQ(cells[20].colour, CellColour::Today);
    EXPECT_EQ(cells[0].colour, CellColour::Face);
    // A shorter month after a long one leaves no day behind.
    FillMonthCells(cells, 2, 1999, "01-15-2000");
    EXPECT_EQ(DatedCells(cells).last, 28);
    EXPECT_TRUE(cells[36].caption.empty());
    EXPECT_EQ(cells[36].colour, CellColour::Face);
    EXPECT_EQ(cells[20].colour, CellColour::White);
}

// A month file of March 1999 with every kind of record the scan meets.
std::string MarchFile() {
    std::string b = Bytes({
        MakeItem({.tag = "03-05-1999", .text = "Dentist appointment", .category = "Appointment"}),
        MakeItem({.tag = "03-09-1999", .text = "Team MEETING notes", .category = "Meeting"}),
        MakeItem({.tag = "03-12-1999", .text = "", .category = "Other"}),
        MakeItem({.tag = "03-20-1999", .text = "      ", .category = "Note"}),
        MakeItem({.tag = "03-15-1999",
                  .text = "Lunch with Ann\r\nbring the dentist's card",
                  .category = "Lunch/Dinner Date"}),
        MakeItem({.tag = "03-31-1999", .text = "F\xEAte de la musique", .category = "Event"}),
        // Not dates of this month: each marks nothing.
        MakeItem({.tag = "04-07-1999", .text = "Dentist again", .category = "Meeting"}),
        MakeItem({.tag = "03-07-1998", .text = "Dentist last year", .category = "Meeting"}),
        MakeItem({.tag = "EVERYDAY", .text = "Dentist every day", .category = "Meeting"}),
        MakeItem({.tag = "03-32-1999", .text = "Dentist on no day", .category = "Meeting"}),
        MakeItem({.tag = "03-00-1999", .text = "Dentist on day zero", .category = "Meeting"}),
        MakeItem({.tag = " 03-25-1999", .text = "Dentist, shifted tag", .category = "Meeting"}),
        MakeItem({.tag = "03-26-1999x", .text = "Dentist, tag with a tail", .category = "Meeting"}),
    });
    b += std::string(ScheduleItem::kSize, '\0'); // a record never written
    b += MakeItem({.tag = "03-28-1999", .text = "Dentist cut off", .category = "Meeting"})
             .encode()
             .substr(0, 200); // partial tail
    return b;
}

TEST(HighlightScan, EachFilterMarksItsDates) {
    const std::string file = MarchFile();
    struct Case {
        const char* filter;
        std::vector<int> days;
    } cases[] = {
        {"_All dates with items", {5, 9, 12, 15, 20, 31}},
        {"_ALL DATES WITH ITEMS", {5, 9, 12, 15, 20, 31}},
        {"_all Dates With items", {5, 9, 12, 15, 20, 31}},
        // Any line of the text, any letter case.
        {"_Contains dentist", {5, 15}},
        {"_CONTAINS DENTIST", {5, 15}},
        {"_contains   Dentist  ", {5, 15}},
        {"_Contains meeting", {9}},
        {"_Contains f\xCATE", {31}},
        // Nothing after "_Contains": every date with some text.
        {"_Contains ", {5, 9, 15, 31}},
        {"_Contains", {5, 9, 15, 31}},
        {"_Contains ?", {}},
        {"_Contains xyz", {}},
        // A category matches exactly, case and all.
        {"Meeting", {9}},
        {"Other", {12}},
        {"meeting", {}},
        {"MEETING", {}},
        {" Meeting", {}},
        {"Anniversary", {}},
        {"", {}},
        {"something else", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Days(MarkDays(file, ParseHighlightFilter(c.filter), 3, 1999)), c.days);
    }
    // Another month's scan of the same bytes finds only its own dates.
    EXPECT_EQ(Days(MarkDays(file, ParseHighlightFilter("_All dates with items"), 4, 1999)),
              std::vector<int>{7});
    EXPECT_TRUE(MarkDays({}, ParseHighlightFilter("_All dates with items"), 3, 1999).none());
}

// Every day of the month marks itself, each digit pair of 01..31 read right,
// and none past the month's last day.
TEST(HighlightScan, EveryDayOfTheMonthMarksItsOwnDay) {
    struct Case {
        int month, year, days;
    } cases[] = {{2, 1999, 28}, {2, 2000, 29}, {4, 1999, 30}, {12, 2099, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CalendarTitle(c.month, c.year));
        std::string file;
        for (int d = 31; d >= 1; --d) {
            char key[16];
            std::snprintf(key, sizeof key, "%02d-%02d-%04d", c.month, d, c.year);
            file += MakeItem({.tag = key, .text = "Dentist", .category = "Other"}).encode();
        }
        std::vector<int> want;
        for (int d = 1; d <= c.days; ++d)
            want.push_back(d);
        for (const char* filter : {"_All dates with items", "_Contains dentist", "Other"})
            EXPECT_EQ(Days(MarkDays(file, ParseHighlightFilter(filter), c.month, c.year)), want)
                << filter;
    }
}

// A record marks its day only when its DateTag, trailing spaces or NULs
// removed, is a date key of the month: every byte of the tag counts.
TEST(HighlightScan, EveryByteOfTheDateTagCounts) {
    const auto tag = [](std::string key, std::string rest) {
        key += rest;
        key.resize(ScheduleItem::kDateTagWidth, ' ');
        return key;
    };
    struct Case {
        std::string tag;
        int day; // 0: marks nothing
    } cases[] = {
        {tag("03-07-1999", ""), 7},
        {tag("03-07-1999", std::string(15, '\0')), 7},
        {tag("03-07-1999", std::string(" \0 \0\0  ", 7)), 7},
        {tag("03-31-1999", ""), 31},
        {tag("03-07-1999", std::string(14, ' ') + "x"), 0}, // its last byte
        {tag("03-07-1999", std::string(6, ' ') + "x"), 0},
        {tag("03-07-1999", "x"), 0},
        {tag("03-07-1999", "\t"), 0},
        {tag("03/07-1999", ""), 0},
        {tag("03-07/1999", ""), 0},
        {tag("03/31-1999", ""), 0},
        {tag("03-07-1998", ""), 0},
        {tag("13-07-1999", ""), 0},
        {tag("04-07-1999", ""), 0},
        {tag("03-7-1999", ""), 0},
        {tag("03-0x-1999", ""), 0},
        {tag("03-32-1999", ""), 0},
        {tag("03-00-1999", ""), 0},
        {tag(" 03-07-1999", ""), 0},
        {std::string(ScheduleItem::kDateTagWidth, '\0'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag \"" << c.tag << "\"");
        std::string rec = MakeItem({.tag = "", .text = "Dentist", .category = "Other"}).encode();
        rec.replace(ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth, c.tag);
        std::vector<int> want;
        if (c.day) want.push_back(c.day);
        for (const char* filter : {"_All dates with items", "_Contains dentist", "Other"})
            EXPECT_EQ(Days(MarkDays(rec, ParseHighlightFilter(filter), 3, 1999)), want) << filter;
    }
}

// The scan's case-blind search against the plain rule (both sides lower-cased
// by ansi::toLower, the text's trailing blanks removed, then a find), through
// each way the search can read: 32-byte blocks (where the processor has AVX2),
// 16-byte blocks and byte by byte. Texts of every length and needles of 1 to
// 20 bytes put every byte the case table treats apart anywhere in the blocks
// the search reads: accented capitals and small letters, the pairs 8A/9A and
// 9F/FF, the bytes that differ from FF only in its case bits (BF, DF), D7 and
// F7 (no case), line breaks, inner spaces and NULs. The needles end the text,
// lie anywhere in it (in mixed case), run on from its end into the sound file
// that follows it, or are random. The padding is spaces as written, NULs, or
// a mix.
TEST(HighlightScan, TheTextSearchAgreesWithThePlainRule) {
    const std::string alphabet("aAbB \xC0\xE0\r\n\x8A\x9A\x9F\xFF\xBF\xDF\xD7\xF7\0", 18);
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = ansi::toLower(c);
        return s;
    };
    constexpr std::size_t kWidth = ScheduleItem::kDescriptionWidth;
    for (const TextSearchPath path :
         {TextSearchPath::Fastest, TextSearchPath::Blocks16, TextSearchPath::Bytewise}) {
        SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path));
        UseTextSearchPath(path);
        std::mt19937 rng(20260105);
        const auto pick = [&](std::size_t n) {
            std::string s;
            for (std::size_t i = 0; i < n; ++i)
                s += alphabet[rng() % alphabet.size()];
            return s;
        };
        for (int round = 0; round < 4000; ++round) {
            const int kind = round % 5;
            // Run-on needles need a text that (nearly) fills its field.
            const std::string text = pick(kind == 2 ? kWidth - rng() % 4 : rng() % (kWidth + 1));
            std::string field = text;
            const int padding = static_cast<int>(rng() % 4);
            while (field.size() < kWidth)
                field += padding == 2 || (padding == 3 && rng() % 2) ? '\0' : ' ';
            const std::string sound = pick(ScheduleItem::kSoundFileWidth);

            std::string needle = pick(1 + rng() % 20);
            const std::size_t n = 1 + rng() % 20;
            if (kind == 0) needle = text.substr(text.size() - std::min(n, text.size()));
            if (kind == 1 && !text.empty()) needle = text.substr(rng() % text.size(), n);
            if (kind == 2) needle = field.substr(kWidth - n % 12) + sound.substr(0, 1 + rng() % 4);
            for (char& c : needle)
                c = rng() % 2 ? ansi::toUpper(c) : ansi::toLower(c);
            needle = trim(needle);
            if (needle.empty()) needle = "b";

            std::string stored =
                MakeItem({.tag = "03-05-1999", .text = "", .category = "Other"}).encode();
            stored.replace(ScheduleItem::kDescriptionAt, kWidth, field);
            stored.replace(ScheduleItem::kSoundFileAt, sound.size(), sound);
            const bool found = lower(trimRight(field)).find(lower(needle)) != std::string::npos;
            SCOPED_TRACE(testing::Message() << "round " << round << " text \"" << text
                                            << "\" needle \"" << needle << "\"");
            EXPECT_EQ(
                MarkDays(stored, ParseHighlightFilter("_Contains " + needle), 3, 1999).test(5),
                found);
        }
    }
    UseTextSearchPath(TextSearchPath::Fastest);
}

TEST(HighlightScan, MarksColourTheirCellsOverToday) {
    CalendarCells cells;
    FillMonthCells(cells, 3, 1999, "03-05-1999");
    DayMarks marks;
    marks.set(5);
    marks.set(9);
    ApplyMarks(cells, marks);
    // March 1999 begins on a Monday: day d is cell d.
    EXPECT_EQ(cells[5].colour, CellColour::Highlight) << "a highlight covers today";
    EXPECT_EQ(cells[9].colour, CellColour::Highlight);
    EXPECT_EQ(cells[10].colour, CellColour::White);
    EXPECT_EQ(cells[0].colour, CellColour::Face);

    // Clear Highlights: white again, today pale yellow, outside untouched.
    cells[12].colour = CellColour::Hover;
    ClearHighlights(cells, "03-05-1999");
    EXPECT_EQ(cells[5].colour, CellColour::Today);
    EXPECT_EQ(cells[9].colour, CellColour::White);
    EXPECT_EQ(cells[12].colour, CellColour::White);
    EXPECT_EQ(cells[0].colour, CellColour::Face);
    EXPECT_EQ(cells[41].colour, CellColour::Face);
}

TEST(QuickScan, ListsEveryItemOfTheDateInFileOrder) {
    const std::string file = Bytes({
        MakeItem({.tag = "03-05-1999",
                  .time = "9:30:00 AM",
                  .text = "Dentist\r\nbring the card",
                  .category = "Appointment"}),
        MakeItem({.tag = "03-06-1999", .text = "Another day", .category = "Meeting"}),
        MakeItem({.tag = "03-05-1999",
                  .time = "10:05:00 PM",
                  .text = "  Budget review  ",
                  .category = "Meeting"}),
        MakeItem({.tag = " 03-05-1999", .text = "Shifted tag", .category = "Meeting"}),
    });
    const std::string line(25, '_');
    EXPECT_EQ(QuickScanText(file, "03-05-1999"), "9:30:00 AM\r\nDentist\r\n" + line +
                                                     "\r\n10:05:00 PM\r\nBudget review\r\n" + line +
                                                     "\r\n");
    EXPECT_EQ(QuickScanText(file, "03-07-1999"), "");
    EXPECT_EQ(QuickScanTitle("03-05-1999"), "03-05  ");
}

// Counts the reads of each file; a chosen file can be made unreadable.
class WatchedStorage final : public test::PassThroughStorage {
public:
    std::map<std::string, int> reads;
    std::string unreadable;

    Status readAll(const fs::path& p, std::string& out) override {
        ++reads[p.filename().string()];
        if (p.filename() == unreadable) {
            out = "partial";
            return Status::Fail("cannot read " + p.string() + ": Input/output error");
        }
        return PassThroughStorage::readAll(p, out);
    }
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        ++reads[p.filename().string()];
        return PassThroughStorage::readAt(p, o, l, out);
    }
};

class MonthCalendarTest : public ::testing::Test {
protected:
    MonthCalendarTest() {
        folder_.clock().set({{1999, 3, 10}, 9, 0, 0});
        test::writeFile(month(), MarchFile());
        // Recurring items never highlight a date nor show in the panel.
        EXPECT_TRUE(AppendItem(
            RecurringFilePath(folder()),
            MakeItem({.tag = "EVERYDAY", .text = "Dentist daily", .category = "Meeting"})));
    }
    const fs::path& folder() const { return folder_.path(); }
    fs::path month() const { return MonthFilePath(folder(), "03-01-1999"); }
    Date today() { return folder_.clock().today(); }
    std::vector<int> highlighted(const MonthCalendar& cal) {
        std::vector<int> out;
        for (int c = 0; c < kCalendarCells; ++c)
            if (cal.cells()[static_cast<std::size_t>(c)].colour == CellColour::Highlight)
                out.push_back(c);
        return out;
    }

    test::TempProgramFolder folder_;
    CalendarMemory memory;
};

TEST_F(MonthCalendarTest, RefreshShowsTodaysMonthThenTheChosenOne) {
    MonthCalendar cal(memory, folder());
    WatchedStorage watch;
    cal.refresh(kAllDatesWithItems, true, today());
    EXPECT_EQ(memory.CalendarMonth, 3);
    EXPECT_EQ(memory.CalendarYear, 1999);
    EXPECT_EQ(cal.title(), "March 1999");
    EXPECT_EQ(highlighted(cal), (std::vector<int>{5, 9, 12, 15, 20, 31}));
    EXPECT_EQ(cal.cells()[10].colour, CellColour::Today);
    EXPECT_EQ(cal.currentMonthFile(), month());
    EXPECT_EQ(watch.reads["dsch031999.vqd"], 1);
    EXPECT_EQ(watch.reads["dschEVERYDAY.vqd"], 0) << "only the month's file is read";
    for (std::size_t c = 0; c < kCalendarCells; ++c)
        EXPECT_EQ(memory.SavedCellColours[c], cal.cells()[c].colour);

    // Auto Highlight off: today only, and no file read.
    cal.refresh(kAllDatesWithItems, false, today());
    EXPECT_TRUE(highlighted(cal).empty());
    EXPECT_EQ(cal.cells()[10].colour, CellColour::Today);
    EXPECT_EQ(watch.reads["dsch031999.vqd"], 1);

    // A chosen month and year stay for the next window of the run.
    cal.setMonth(12);
    cal.setYear(2099);
    cal.refresh(kAllDatesWithItems, true, today());
    EXPECT_EQ(cal.title(), "December 2099");
    EXPECT_EQ(cal.currentMonthFile(), MonthFilePath(folder(), "12-15-2099"));
    MonthCalendar again(memory, folder());
    again.refresh(kAllDatesWithItems, true, today());
    EXPECT_EQ(again.title(), "December 2099");
    // The year box offers nothing outside 1995..2099.
    again.setYear(2100);
    EXPECT_EQ(again.year(), 2099);
    again.setYear(1990);
    EXPECT_EQ(again.year(), 1995);
    EXPECT_FALSE(fs::exists(MonthFilePath(folder(), "12-15-2099"))) << "a missing file is not made";

    // Back to March, then March again on the next day: the grid is the
    // month's, today moved on.
    again.setMonth(3);
    again.setYear(1999);
    CalendarCells want;
    for (const int day : {11, 12}) {
        SCOPED_TRACE(day);
        again.refresh(kAllDatesWithItems, false, {1999, 3, day});
        FillMonthCells(want, 3, 1999, DateKey({1999, 3, day}));
        EXPECT_EQ(again.cells(), want);
        EXPECT_EQ(again.title(), "March 1999");
        EXPECT_EQ(again.currentMonthFile(), month());
    }
}

TEST_F(MonthCalendarTest, HoverReadsOncePerEnteredCellAndRestoresTheHighlights) {
    MonthCalendar cal(memory, folder());
    cal.refresh(kAllDatesWithItems, true, today());
    WatchedStorage watch;
    int& reads = watch.reads["dsch031999.vqd"];

    // A cell outside the month does nothing.
    EXPECT_FALSE(cal.hover(0));
    EXPECT_FALSE(cal.hover(40));
    EXPECT_EQ(reads, 0);

    ASSERT_TRUE(cal.hover(5));
    EXPECT_EQ(cal.cells()[5].colour, CellColour::Hover);
    EXPECT_EQ(cal.panelTitle(), "03-05  ");
    EXPECT_EQ(cal.panelText(),
              "9:05:00 AM\r\nDentist appointment\r\n" + std::string(25, '_') + "\r\n");
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(cal.hover(5)) << "moving within the cell";
    EXPECT_EQ(reads, 1);

    // Clear Highlights, then another cell: the saved colours come back.
    cal.clearHighlights(today());
    EXPECT_TRUE(highlighted(cal).empty());
    EXPECT_EQ(cal.cells()[5].colour, CellColour::White);
    ASSERT_TRUE(cal.hover(15));
    EXPECT_EQ(highlighted(cal), (std::vector<int>{5, 9, 12, 20, 31}));
    EXPECT_EQ(cal.cells()[15].colour, CellColour::Hover);
    EXPECT_EQ(cal.cells()[10].colour, CellColour::Today);
    EXPECT_EQ(cal.panelText(), "9:05:00 AM\r\nLunch with Ann\r\n" + std::string(25, '_') + "\r\n");
    ASSERT_TRUE(cal.hover(5));
    EXPECT_EQ(reads, 3) << "one read per cell entered";

    // A date with no items: an empty panel. A refresh keeps the cell handled last.
    ASSERT_TRUE(cal.hover(11));
    EXPECT_EQ(cal.panelText(), "");
    cal.refresh(kAllDatesWithItems, true, today());
    EXPECT_EQ(memory.LastHoverCell, 11);
    EXPECT_FALSE(cal.hover(11));
}

TEST_F(MonthCalendarTest, AnUnreadableMonthDrawsPlainAndIsReportedOnce) {
    MonthCalendar cal(memory, folder());
    WatchedStorage watch;
    watch.unreadable = "dsch031999.vqd";
    cal.refresh(kAllDatesWithItems, true, today());
    EXPECT_EQ(cal.title(), "March 1999");
    EXPECT_EQ(DatedCells(cal.cells()).dated, 31);
    EXPECT_TRUE(highlighted(cal).empty()) << "half a read marks nothing";
    std::vector<FileProblem> problems = TakeFileProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, MonthFilePath(folder(), "03-01-1999"));
    EXPECT_NE(problems[0].what.find("Input/output error"), std::string::npos);

    ASSERT_TRUE(cal.hover(5));
    EXPECT_EQ(cal.panelText(), "");
    cal.refresh(kAllDatesWithItems, true, today());
    EXPECT_TRUE(TakeFileProblems().empty()) << "each file is reported once a run";
}

} // namespace
