#include "month_grid.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kd {

namespace {

constexpr std::size_t kRec = ScheduleItem::kSize;

bool blank(char c) {
    return c == ' ' || c == '\0';
}

bool allBlank(std::string_view s) {
    // Padding is spaces: eight at a time, then byte by byte (NULs too).
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w != kSpaces) break;
    }
    for (; i < s.size(); ++i)
        if (!blank(s[i])) return false;
    return true;
}

// A stored tag (blank-padded) that is exactly this key.
bool TagIs(std::string_view tag, std::string_view key) {
    return tag.size() >= key.size() && tag.substr(0, key.size()) == key &&
           allBlank(tag.substr(key.size()));
}

// The Windows-1252 lower case of every byte.
struct FoldTable {
    std::array<char, 256> to{};
    FoldTable() {
        for (int c = 0; c < 256; ++c)
            to[static_cast<std::size_t>(c)] = ansi::toLower(static_cast<char>(c));
    }
    char operator()(char c) const { return to[static_cast<unsigned char>(c)]; }
};
const FoldTable& fold() {
    static const FoldTable t;
    return t;
}

// Lower-cases n bytes into out, as ansi::toLower does: eight plain ASCII
// bytes at a time, a word holding any other byte through the table.
void FoldInto(const char* in, std::size_t n, char* out) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const FoldTable& f = fold();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, in + i, 8);
        if (w & kHigh) {
            for (std::size_t k = i; k < i + 8; ++k)
                out[k] = f(in[k]);
            continue;
        }
        // The high bit of each byte: at least 'A', and above 'Z'.
        const std::uint64_t atLeastA = w + kOnes * (0x80 - 'A');
        const std::uint64_t aboveZ = w + kOnes * (0x7F - 'Z');
        w |= ((atLeastA ^ aboveZ) & kHigh) >> 2;
        std::memcpy(out + i, &w, 8);
    }
    for (; i < n; ++i)
        out[i] = f(in[i]);
}

// A case-blind search for one text in many short fields. Each field is
// lower-cased, then eight places at a time are tried at once by the text's
// first and last byte; only a place where both agree is compared in full.
class FoldedSearch {
public:
    explicit FoldedSearch(std::string_view needle) : needle_(needle.size(), '\0') {
        FoldInto(needle.data(), needle.size(), needle_.data());
        if (!needle_.empty()) {
            first_ = kOnes * static_cast<unsigned char>(needle_.front());
            last_ = kOnes * static_cast<unsigned char>(needle_.back());
        }
    }
    // hay: a Description, at most kMaxHay bytes.
    bool in(std::string_view hay) const {
        const std::size_t m = needle_.size();
        const std::size_t n = std::min(hay.size(), kMaxHay);
        if (m == 0) return true;
        if (n < m) return false;
        // Room past the text for the last word's reads, zeroed.
        std::array<char, kMaxHay + 16> f;
        FoldInto(hay.data(), n, f.data());
        std::memset(f.data() + n, 0, 16);
        for (std::size_t i = 0; i + m <= n; i += 8) {
            std::uint64_t a, b;
            std::memcpy(&a, f.data() + i, 8);
            std::memcpy(&b, f.data() + i + m - 1, 8);
            const std::uint64_t x = (a ^ first_) | (b ^ last_);
            // A byte of x is zero where both agree (and, rarely, just above one).
            std::uint64_t z = (x - kOnes) & ~x & kHigh;
            while (z) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(z)) / 8;
                if (at + m <= n && std::memcmp(f.data() + at, needle_.data(), m) == 0) return true;
                z &= z - 1;
            }
        }
        return false;
    }

private:
    static constexpr std::size_t kMaxHay = ScheduleItem::kDescriptionWidth;
    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    static constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::string needle_;
    std::uint64_t first_ = 0, last_ = 0;
};

// A blank-padded field whose text, trimmed at both ends, is exactly text.
class TrimmedEquals {
public:
    explicit TrimmedEquals(std::string_view text) : text_(text) {
        // A text with blanks at an end is never what a trimmed field holds.
        possible_ = text.empty() || (!blank(text.front()) && !blank(text.back()));
    }
    bool operator()(std::string_view field) const {
        if (!possible_) return false;
        std::size_t b = 0;
        while (b < field.size() && blank(field[b]))
            ++b;
        field.remove_prefix(b);
        if (!text_.empty() && (field.empty() || field.front() != text_.front())) return false;
        return field.size() >= text_.size() && field.substr(0, text_.size()) == text_ &&
               allBlank(field.substr(text_.size()));
    }

private:
    std::string_view text_;
    bool possible_ = true;
};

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
    // The date key's fixed parts: "MM" and "YYYY" of "MM-DD-YYYY", the year as
    // one word.
    const std::string key = DateKey({year, month, 1});
    const std::string_view mm = std::string_view(key).substr(0, 2);
    std::uint32_t year4;
    std::memcpy(&year4, key.data() + 6, 4);
    const FoldedSearch search(filter.searchText);
    const TrimmedEquals category(filter.text);
    const bool anyText = filter.contains && filter.searchText.empty();

    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const std::string_view rec = bytes.substr(off, kRec);
        const std::string_view tag = rec.substr(ScheduleItem::kDateTagAt, 25);
        std::uint32_t tagYear;
        std::memcpy(&tagYear, tag.data() + 6, 4);
        if (tag[0] != mm[0] || tag[1] != mm[1] || tag[2] != '-' || tag[5] != '-' ||
            tagYear != year4 || !allBlank(tag.substr(10)))
            continue;
        const int d = twoDigits(tag.substr(3, 2));
        if (d < 1 || d > days || marks.test(static_cast<std::size_t>(d))) continue;

        bool match = filter.allDates;
        if (!match && filter.contains) {
            const std::string_view text = trimRightView(
                rec.substr(ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth));
            // The search text is trimmed, so a match never lies in the padding;
            // with no search text any text at all matches.
            match = anyText ? !allBlank(text) : search.in(text);
        }
        if (!match)
            match = category(rec.substr(ScheduleItem::kCategoryAt, ScheduleItem::kCategoryWidth));
        if (match) {
            marks.set(static_cast<std::size_t>(d));
            // Every day marked: the rest of the file can add nothing.
            if (static_cast<int>(marks.count()) == days) break;
        }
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
        if (!TagIs(rec.substr(ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth), dateKey))
            continue;
        out += trimRight(rec.substr(ScheduleItem::kTimeAt, ScheduleItem::kTimeWidth));
        out += "\r\n";
        out += FirstLine(rec.substr(ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth));
        out += "\r\n";
        out += std::string(25, '_');
        out += "\r\n";
    }
    return out;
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
    return RecordFile(path, kRec).readAllBytes();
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
