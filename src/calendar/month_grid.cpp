#include "month_grid.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <algorithm>
#include <cstring>

namespace kd {

namespace {

constexpr std::size_t kRec = ScheduleItem::kSize;

bool blank(char c) {
    return c == ' ' || c == '\0';
}

bool allBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), blank);
}

// The Windows-1252 lower case of every byte, for the scan's inner loop.
struct FoldTable {
    std::array<unsigned char, 256> to{};
    FoldTable() {
        for (int c = 0; c < 256; ++c)
            to[static_cast<std::size_t>(c)] =
                static_cast<unsigned char>(ansi::toLower(static_cast<char>(c)));
    }
    unsigned char operator()(char c) const { return to[static_cast<unsigned char>(c)]; }
};
const FoldTable& fold() {
    static const FoldTable t;
    return t;
}

// A case-blind search for one needle in many short fields (Horspool's skip
// over lower-cased bytes).
class FoldedSearch {
public:
    explicit FoldedSearch(std::string_view needle) {
        const FoldTable& f = fold();
        for (char c : needle)
            needle_.push_back(static_cast<char>(f(c)));
        const std::size_t m = needle_.size();
        skip_.fill(m);
        for (std::size_t i = 0; i + 1 < m; ++i)
            skip_[static_cast<unsigned char>(needle_[i])] = m - 1 - i;
    }
    bool in(std::string_view hay) const {
        const std::size_t m = needle_.size();
        if (m == 0) return true;
        if (hay.size() < m) return false;
        const FoldTable& f = fold();
        const char* n = needle_.data();
        const unsigned char last = static_cast<unsigned char>(n[m - 1]);
        std::size_t i = 0;
        while (i + m <= hay.size()) {
            const unsigned char c = f(hay[i + m - 1]);
            if (c == last) {
                std::size_t k = m - 1;
                while (k > 0 && f(hay[i + k - 1]) == static_cast<unsigned char>(n[k - 1]))
                    --k;
                if (k == 0) return true;
            }
            i += skip_[c];
        }
        return false;
    }

private:
    std::string needle_;
    std::array<std::size_t, 256> skip_{};
};

// A field's text without blanks at either end, as a view into the record.
std::string_view trimmedView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

int twoDigits(std::string_view s) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
    return (s[0] - '0') * 10 + (s[1] - '0');
}

} // namespace

std::string CellCaption(int day) {
    return " " + std::to_string(day) + "\r\n\r\n";
}

std::string CalendarTitle(int month, int year) {
    return MonthName(month) + " " + std::to_string(year);
}

void FillMonthCells(CalendarCells& cells, int month, int year, std::string_view todayKey) {
    for (int c = 0; c <= kLastMonthCell; ++c)
        cells[static_cast<std::size_t>(c)] = {};
    const int w = weekdayNumber({year, month, 1});
    const int days = daysInMonth(year, month);
    for (int d = 1; d <= days; ++d) {
        const int c = w - 2 + d;
        if (c < 0 || c > kLastMonthCell) continue;
        CalendarCell& cell = cells[static_cast<std::size_t>(c)];
        cell.caption = CellCaption(d);
        cell.dateKey = DateKey({year, month, d});
    }
    for (int c = 0; c <= kLastMonthCell; ++c) {
        CalendarCell& cell = cells[static_cast<std::size_t>(c)];
        cell.colour = cell.caption.empty()       ? CellColour::Face
                      : cell.dateKey == todayKey ? CellColour::Today
                                                 : CellColour::White;
    }
}

HighlightFilter ParseHighlightFilter(std::string_view f) {
    HighlightFilter h;
    h.text = std::string(f);
    const std::string up = ansi::upper(f);
    h.allDates = up == "_ALL DATES WITH ITEMS";
    h.contains = up.compare(0, 9, "_CONTAINS") == 0 && up.size() >= 9;
    if (h.contains) h.searchText = trim(f.substr(9));
    return h;
}

DayMarks MarkDays(std::string_view bytes, const HighlightFilter& filter, int month, int year) {
    DayMarks marks;
    const int days = daysInMonth(year, month);
    if (days == 0) return marks;
    // The date key's fixed parts: "MM-" and "-YYYY".
    const std::string key = DateKey({year, month, 1});
    const std::string_view mm = std::string_view(key).substr(0, 3);
    const std::string_view yyyy = std::string_view(key).substr(5, 5);
    const FoldedSearch search(filter.searchText);
    const bool anyText = filter.contains && filter.searchText.empty();

    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const std::string_view rec = bytes.substr(off, kRec);
        const std::string_view tag = rec.substr(ScheduleItem::kDateTagAt, 25);
        if (tag.substr(0, 3) != mm || tag.substr(5, 5) != yyyy || !allBlank(tag.substr(10)))
            continue;
        const int d = twoDigits(tag.substr(3, 2));
        if (d < 1 || d > days || marks.test(static_cast<std::size_t>(d))) continue;

        bool match = filter.allDates;
        if (!match && filter.contains) {
            const std::string_view text =
                rec.substr(ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth);
            // The search text is trimmed, so a match never lies in the padding;
            // with no search text any text at all matches.
            match = anyText ? !allBlank(text) : search.in(text);
        }
        if (!match)
            match = trimmedView(rec.substr(ScheduleItem::kCategoryAt,
                                           ScheduleItem::kCategoryWidth)) == filter.text;
        if (match) marks.set(static_cast<std::size_t>(d));
    }
    return marks;
}

void ApplyMarks(CalendarCells& cells, const DayMarks& marks) {
    for (CalendarCell& cell : cells) {
        if (cell.dateKey.size() < 5) continue;
        const int d = twoDigits(std::string_view(cell.dateKey).substr(3, 2));
        if (d >= 1 && d <= 31 && marks.test(static_cast<std::size_t>(d)))
            cell.colour = CellColour::Highlight;
    }
}

void ClearHighlights(CalendarCells& cells, std::string_view todayKey) {
    for (int c = 0; c <= kLastMonthCell; ++c) {
        CalendarCell& cell = cells[static_cast<std::size_t>(c)];
        if (cell.colour != CellColour::Face) cell.colour = CellColour::White;
        if (!cell.dateKey.empty() && cell.dateKey == todayKey) cell.colour = CellColour::Today;
    }
}

std::string QuickScanTitle(std::string_view dateKey) {
    return std::string(dateKey.substr(0, 5)) + "  ";
}

std::string QuickScanText(std::string_view bytes, std::string_view dateKey) {
    std::string out;
    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const std::string_view rec = bytes.substr(off, kRec);
        std::string_view tag = rec.substr(ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth);
        while (!tag.empty() && blank(tag.back()))
            tag.remove_suffix(1);
        if (tag != dateKey) continue;
        out += trimRight(rec.substr(ScheduleItem::kTimeAt, ScheduleItem::kTimeWidth));
        out += "\r\n";
        out += FirstLine(rec.substr(ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth));
        out += "\r\n";
        out += std::string(25, '_');
        out += "\r\n";
    }
    return out;
}

Status ReadMonthFileBytes(const fs::path& path, std::string& bytes) {
    bytes.clear();
    Storage& st = storage();
    const auto size = st.size(path);
    if (!size) return Status::Ok(); // none: no items
    if (*size > kMaxMonthFileBytes)
        return Status::Fail(path.string() + " is too large to be a month's schedule");
    if (Status s = st.readAll(path, bytes); !s) {
        bytes.clear();
        return s;
    }
    bytes.resize(bytes.size() - bytes.size() % kRec);
    return Status::Ok();
}

// ------------------------------------------------------------ MonthCalendar

MonthCalendar::MonthCalendar(CalendarMemory& memory, fs::path programFolder)
    : memory_(memory), folder_(std::move(programFolder)) {}

void MonthCalendar::setMonth(int month) {
    memory_.CalendarMonth = std::clamp(month, 1, 12);
}

void MonthCalendar::setYear(int year) {
    memory_.CalendarYear = std::clamp(year, kCalendarFirstYear, kCalendarLastYear);
}

std::string MonthCalendar::readMonth(const fs::path& path) {
    std::string bytes;
    if (Status s = ReadMonthFileBytes(path, bytes); !s) {
        if (memory_.reportedFiles.insert(path).second) failure_ = s.error();
    }
    return bytes;
}

std::optional<std::string> MonthCalendar::takeReadFailure() {
    auto f = std::move(failure_);
    failure_.reset();
    return f;
}

void MonthCalendar::refresh(std::string_view calendarFilter, bool autoHighlight,
                            const Date& today) {
    if (memory_.CalendarMonth == 0) {
        setMonth(today.month);
        setYear(today.year);
    }
    // A year the year box does not offer is brought into its range.
    setYear(memory_.CalendarYear);
    const int m = memory_.CalendarMonth, y = memory_.CalendarYear;
    title_ = CalendarTitle(m, y);
    const std::string todayKey = DateKey(today);
    FillMonthCells(cells_, m, y, todayKey);
    currentMonthFile_ = MonthFilePath(folder_, cells_[15].dateKey);

    DayMarks marks;
    if (autoHighlight)
        marks = MarkDays(readMonth(currentMonthFile_), ParseHighlightFilter(calendarFilter), m, y);
    ApplyMarks(cells_, marks);
    for (std::size_t c = 0; c < cells_.size(); ++c)
        memory_.SavedCellColours[c] = cells_[c].colour;
}

void MonthCalendar::clearHighlights(const Date& today) {
    ClearHighlights(cells_, DateKey(today));
}

bool MonthCalendar::hover(int c) {
    if (c < 0 || c >= kCalendarCells) return false;
    const CalendarCell& cell = cells_[static_cast<std::size_t>(c)];
    if (cell.colour == CellColour::Face || c == memory_.LastHoverCell) return false;
    memory_.LastHoverCell = c;
    panelText_.clear();
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i].colour = memory_.SavedCellColours[i];
    cells_[static_cast<std::size_t>(c)].colour = CellColour::Hover;
    const std::string key = cell.dateKey;
    panelTitle_ = QuickScanTitle(key);
    currentMonthFile_ = MonthFilePath(folder_, key);
    panelText_ = QuickScanText(readMonth(currentMonthFile_), key);
    return true;
}

} // namespace kd
