#pragma once

#include "store/dates.h"
#include "store/storage.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// The Appointment Calendar's month: the 42 date cells, the highlight scan of
// the month file under the filter, Clear Highlights and the quick scan of one
// date. The window only draws what this computes.
namespace kd {

inline constexpr int kCalendarCells = 42;
// A month never reaches past cell 36 (the 31st after a first on a Saturday).
inline constexpr int kLastMonthCell = 36;
inline constexpr int kCalendarFirstYear = 1995;
inline constexpr int kCalendarLastYear = 2099;

inline constexpr const char* kAllDatesWithItems = "_All dates with items";
inline constexpr const char* kContainsEntry = "_Contains ?";

enum class CellColour : std::uint8_t {
    Face,      // the window's background: outside the month
    White,     // a date of the month
    Today,     // TodayColour
    Highlight, // HighlightColour
    Hover,     // HoverColour, the cell the quick scan follows
};

struct CalendarCell {
    std::string caption; // " 5\r\n\r\n"; empty outside the month
    std::string dateKey; // MM-DD-YYYY; empty outside the month
    CellColour colour = CellColour::Face;
    friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};
using CalendarCells = std::array<CalendarCell, kCalendarCells>;
using CellColours = std::array<CellColour, kCalendarCells>;

// The day number with one leading space and two line breaks.
std::string CellCaption(int day);
// "March 1999".
std::string CalendarTitle(int month, int year);
// Cells 0..36 blanked, then day d of the month in cell (weekday of the 1st)
// - 2 + d, coloured white, the window's background outside the month and
// TodayColour on today.
void FillMonthCells(CalendarCells& cells, int month, int year, std::string_view todayKey);

// What the filter box's text asks the scan to mark.
struct HighlightFilter {
    std::string text;       // the filter as typed; a category name matches it exactly
    bool allDates = false;  // "_All dates with items", any letter case
    bool contains = false;  // the first 9 characters "_Contains", any letter case
    std::string searchText; // what follows them, trimmed
};
HighlightFilter ParseHighlightFilter(std::string_view calendarFilter);

// Bit d (1..31) is set for a day with a record that matches.
using DayMarks = std::bitset<32>;
// Scans the bytes of a month file (whole 392-byte records; a partial tail is
// ignored). A record marks its day only when its DateTag, trailing blanks
// removed, is a date key of that very month and year: a record of another
// month, a never-written record or any other tag marks nothing.
DayMarks MarkDays(std::string_view monthFileBytes, const HighlightFilter& filter, int month,
                  int year);
// How the "_Contains" search reads a text: 32 bytes at a time (where the
// processor has AVX2), 16 at a time (SSE2) or byte by byte. Each finds the
// same; the fastest the processor has is used unless a test narrows it.
// Returns the choice made before.
enum class TextSearchPath { Fastest, Blocks16, Bytewise };
TextSearchPath UseTextSearchPath(TextSearchPath path);
// HighlightColour for every cell with a date key whose day is marked.
void ApplyMarks(CalendarCells& cells, const DayMarks& marks);
// Every cell of 0..36 not in the window's background becomes white, today's
// TodayColour.
void ClearHighlights(CalendarCells& cells, std::string_view todayKey);

// The panel's title: MM-DD and two spaces.
std::string QuickScanTitle(std::string_view dateKey);
// For each record of the date in file order: its time, its first line and a
// line of 25 underscores, each ended by CR LF.
std::string QuickScanText(std::string_view monthFileBytes, std::string_view dateKey);
// The same, added to the end of out.
void AppendQuickScanText(std::string_view monthFileBytes, std::string_view dateKey,
                         std::string& out);

// What the calendar keeps for the whole run, window open or not.
struct CalendarMemory {
    int CalendarMonth = 0; // 0 until the first refresh
    int CalendarYear = 0;
    CellColours SavedCellColours{};
    int LastHoverCell = -1; // none
};

// The grid as the window shows it, with the operations that change it.
class MonthCalendar {
public:
    MonthCalendar(CalendarMemory& memory, fs::path programFolder);

    // RefreshCalendar: the grid of CalendarMonth and CalendarYear (today's
    // month at the first refresh), then the highlights when autoHighlight is
    // on, and SavedCellColours. Another month forgets the cell handled last
    // and empties the panel: they belonged to a date no longer shown. The
    // same month keeps the cell yellow, its items read again.
    void refresh(std::string_view calendarFilter, bool autoHighlight, const Date& today);
    void clearHighlights(const Date& today);
    // The mouse over cell c. False when nothing is done: a cell outside the
    // month or the cell handled last. Otherwise the saved colours come back,
    // the cell turns HoverColour and the panel holds the date's items.
    bool hover(int cell);
    // The mouse has left the grid: the saved colours come back and the panel
    // is empty, with no cell handled last. False when none was.
    bool unhover();

    void setMonth(int month); // 1..12
    void setYear(int year);   // kept within 1995..2099
    int month() const { return memory_.CalendarMonth; }
    int year() const { return memory_.CalendarYear; }

    const CalendarCells& cells() const { return cells_; }
    const std::string& title() const { return title_; }
    const std::string& panelTitle() const { return panelTitle_; }
    const std::string& panelText() const { return panelText_; }
    // The file the last refresh or hover named. A month file that cannot be
    // read whole is noted as a file problem (store/problems.h) and shows what
    // is whole of it, or nothing.
    const fs::path& currentMonthFile() const { return currentMonthFile_; }

private:
    // The month file's whole records, read into the same memory every time.
    const std::string& readMonth(const fs::path& path);

    CalendarMemory& memory_;
    fs::path folder_;
    CalendarCells cells_{};
    std::string title_;
    std::string panelTitle_;
    std::string panelText_;
    fs::path currentMonthFile_;
    std::string monthBytes_;
    // The month the cells were last filled for, and its file.
    int filledMonth_ = 0, filledYear_ = 0;
    fs::path monthFile_;
};

} // namespace kd
