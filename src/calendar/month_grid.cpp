#include "month_grid.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A case-blind search for one text in many short fields, reading them where
// they lie, copying and allocating nothing. The spaces that end a field are
// passed over 64 and 16 bytes at a time: a text ending in no blank never
// matches ending in one. Then sixteen places are tried at once by the text's
// first and last byte: a byte c passes for the folded byte x when
// (c | d) == (x | d), d being the bits in which the bytes that fold to x
// differ, so every byte that folds to x passes (and a few others). Only a
// place where both ends pass is compared in full through the table.
class FoldedSearch {
public:
    // Past the end of a field the search reads up to this many bytes (and
    // ignores them).
    static constexpr std::size_t kSlack = 16;

    explicit FoldedSearch(std::string_view needle) : fold_(fold()), needle_(needle.size(), '\0') {
        for (std::size_t i = 0; i < needle.size(); ++i)
            needle_[i] = fold_(needle[i]);
#if defined(__SSE2__)
        if (needle_.empty()) return;
        const auto spread = [&](char x) {
            unsigned d = 0;
            for (int c = 0; c < 256; ++c)
                if (fold_(static_cast<char>(c)) == x) d |= static_cast<unsigned char>(c ^ x);
            return static_cast<char>(d);
        };
        const char fd = spread(needle_.front()), ld = spread(needle_.back());
        v_ = {_mm_set1_epi8(fd), _mm_set1_epi8(static_cast<char>(needle_.front() | fd)),
              _mm_set1_epi8(ld), _mm_set1_epi8(static_cast<char>(needle_.back() | ld))};
#endif
    }

    // True when hay[0, n), its blanks on the right removed, holds the needle;
    // hay + n + kSlack must be readable.
    bool in(const char* hay, std::size_t n) const {
        if (needle_.empty()) return true;
        if (blank(needle_.back())) return plainIn(hay, n);
#if defined(__SSE2__)
        return in16(hay, n);
#else
        return plainIn(hay, n);
#endif
    }

private:
    // Place by place; only a needle ending in a blank (which a match may not
    // find in the padding) comes here, or a processor without SSE2.
    bool plainIn(const char* hay, std::size_t n) const {
        while (n > 0 && blank(hay[n - 1]))
            --n;
        for (std::size_t i = 0; i + needle_.size() <= n; ++i)
            if (equalAt(hay + i)) return true;
        return false;
    }
#if defined(__SSE2__)
    static __m128i load16(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    bool in16(const char* hay, std::size_t n) const {
        const __m128i sp = _mm_set1_epi8(' ');
        while (n >= 64 && _mm_movemask_epi8(_mm_and_si128(
                              _mm_and_si128(_mm_cmpeq_epi8(load16(hay + n - 64), sp),
                                            _mm_cmpeq_epi8(load16(hay + n - 48), sp)),
                              _mm_and_si128(_mm_cmpeq_epi8(load16(hay + n - 32), sp),
                                            _mm_cmpeq_epi8(load16(hay + n - 16), sp)))) == 0xFFFF)
            n -= 64;
        while (n >= 16) {
            const auto spaces = static_cast<std::uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(load16(hay + n - 16), sp)));
            n -= static_cast<std::size_t>(std::countl_one(spaces));
            if (spaces != 0xFFFF) break;
        }
        const std::size_t m = needle_.size();
        if (n < m) return false;
        const std::size_t lastStart = n - m;
        for (std::size_t i = 0; i <= lastStart; i += 16) {
            const __m128i a = _mm_or_si128(load16(hay + i), v_.firstBits);
            const __m128i b = _mm_or_si128(load16(hay + i + m - 1), v_.lastBits);
            auto bits = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, v_.first), _mm_cmpeq_epi8(b, v_.last))));
            // No place may start after lastStart.
            if (lastStart - i < 15) bits &= (2u << (lastStart - i)) - 1;
            if (bits && anyAt(hay + i, bits)) return true;
        }
        return false;
    }
#endif
    // Out of the loop, which then keeps its values in registers.
    [[gnu::noinline]] bool anyAt(const char* base, std::uint32_t bits) const {
        for (; bits; bits &= bits - 1)
            if (equalAt(base + std::countr_zero(bits))) return true;
        return false;
    }
    bool equalAt(const char* p) const {
        for (std::size_t k = 0; k < needle_.size(); ++k)
            if (fold_(p[k]) != needle_[k]) return false;
        return true;
    }

    const FoldTable& fold_;
    std::string needle_;
#if defined(__SSE2__)
    struct {
        __m128i firstBits, first, lastBits, last;
    } v_{};
#endif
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

std::uint64_t word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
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
    // The date key's fixed parts: "MM" and "YYYY" of "MM-DD-YYYY", the year as
    // one word.
    const std::string key = DateKey({year, month, 1});
    const std::string_view mm = std::string_view(key).substr(0, 2);
    std::uint32_t year4;
    std::memcpy(&year4, key.data() + 6, 4);
    // The same as three words of a tag padded with spaces: "MM-", "-YYYY" and
    // spaces up to byte 24, the day's two bytes masked out.
    std::string padded = key;
    padded.resize(24, ' ');
    std::uint64_t want[3];
    std::memcpy(want, padded.data(), 24);
    constexpr std::uint64_t kNoDay = ~(std::uint64_t{0xFFFF} << 24);
    want[0] &= kNoDay;
    static_assert(ScheduleItem::kDescriptionAt + ScheduleItem::kDescriptionWidth +
                          FoldedSearch::kSlack <=
                      kRec,
                  "the text search reads past the Description inside its record");
    const FoldedSearch search(filter.searchText);
    const TrimmedEquals category(filter.text);
    const bool anyText = filter.contains && filter.searchText.empty();

    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const std::string_view rec = bytes.substr(off, kRec);
        const std::string_view tag = rec.substr(ScheduleItem::kDateTagAt, 25);
        if (((word(tag.data()) & kNoDay) != want[0] || word(tag.data() + 8) != want[1] ||
             word(tag.data() + 16) != want[2] || tag[24] != ' ')) {
            // Not in the common form: the exact rule, padding of NULs too.
            std::uint32_t tagYear;
            std::memcpy(&tagYear, tag.data() + 6, 4);
            if (tag[0] != mm[0] || tag[1] != mm[1] || tag[2] != '-' || tag[5] != '-' ||
                tagYear != year4 || !allBlank(tag.substr(10)))
                continue;
        }
        const int d = twoDigits(tag.substr(3, 2));
        if (d < 1 || d > days || marks.test(static_cast<std::size_t>(d))) continue;

        bool match = filter.allDates;
        if (!match && filter.contains) {
            const char* text = rec.data() + ScheduleItem::kDescriptionAt;
            match = anyText ? !allBlank(std::string_view(text, ScheduleItem::kDescriptionWidth))
                            : search.in(text, ScheduleItem::kDescriptionWidth);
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

const std::string& MonthCalendar::readMonth(const fs::path& path) {
    ReadScheduleBytes(path, monthBytes_);
    return monthBytes_;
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
