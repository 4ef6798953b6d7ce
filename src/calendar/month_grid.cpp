#include "month_grid.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 32-byte search is built for every x86 processor and used where the
// processor has AVX2.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KD_TEXT_SEARCH_AVX2 1
#include <immintrin.h>
#else
#define KD_TEXT_SEARCH_AVX2 0
#endif

namespace kd {

namespace {

constexpr std::size_t kRec = ScheduleItem::kSize;

bool blank(char c) {
    return c == ' ' || c == '\0';
}

bool allBlank(std::string_view s) {
    return trimRightView(s).empty();
}

// A stored tag (blank-padded) that is exactly this key.
bool TagIs(std::string_view tag, std::string_view key) {
    return tag.size() >= key.size() && tag.substr(0, key.size()) == key &&
           allBlank(tag.substr(key.size()));
}

// The Windows-1252 lower case of every byte and, for each folded byte x,
// the bits in which the bytes that fold to x differ from it.
struct FoldTable {
    std::array<char, 256> to{};
    std::array<char, 256> spread{};
    FoldTable() {
        for (int c = 0; c < 256; ++c)
            to[static_cast<std::size_t>(c)] = ansi::toLower(static_cast<char>(c));
        for (int c = 0; c < 256; ++c) {
            const auto x = static_cast<unsigned char>(to[static_cast<std::size_t>(c)]);
            spread[x] = static_cast<char>(spread[x] | (c ^ x));
        }
    }
    char operator()(char c) const { return to[static_cast<unsigned char>(c)]; }
};
const FoldTable& fold() {
    static const FoldTable t;
    return t;
}

// A case-blind search for one text in many short fields, reading them where
// they lie, copying and allocating nothing. Sixteen or thirty-two places are
// tried at once by the text's first and last byte: a byte c passes for the
// folded byte x when (c | d) == (x | d), d being the bits in which the bytes
// that fold to x differ, so every byte that folds to x passes (and a few
// others). Only a place where both ends pass is compared in full through the
// table. The whole field is tried, padding and all, the same number of blocks
// for every field: a text that ends in no blank never matches ending in a
// blank, so it never matches in the padding, and a loop that always runs the
// same length is never mispredicted.
class FoldedSearch {
public:
    // Past the end of a field the search reads up to this many bytes (and
    // ignores them).
    static constexpr std::size_t kSlack = 32;

    explicit FoldedSearch(std::string_view needle) : fold_(fold()), needle_(needle.size(), '\0') {
        for (std::size_t i = 0; i < needle.size(); ++i)
            needle_[i] = fold_(needle[i]);
        if (needle_.empty()) return;
        const auto spread = [&](char x) { return fold_.spread[static_cast<unsigned char>(x)]; };
        firstBits_ = spread(needle_.front());
        first_ = static_cast<char>(needle_.front() | firstBits_);
        lastBits_ = spread(needle_.back());
        last_ = static_cast<char>(needle_.back() | lastBits_);
    }

    // Whether the blocks may be used: a needle that ends in a blank would
    // find it in the padding.
    bool blockwise() const { return !needle_.empty() && !blank(needle_.back()); }

    // True when hay[0, n), its blanks on the right removed, holds the needle:
    // place by place, for any needle.
    bool bytewise(const char* hay, std::size_t n) const {
        if (needle_.empty()) return true;
        while (n > 0 && blank(hay[n - 1]))
            --n;
        for (std::size_t i = 0; i + needle_.size() <= n; ++i)
            if (equalAt(hay + i)) return true;
        return false;
    }
#if defined(__SSE2__)
    // What the 16-byte search of fields n bytes wide compares with, set up
    // once for all of them.
    struct Blocks16 {
        __m128i firstBits, first, lastBits, last, lastPlaces;
        std::size_t m, places; // the needle's length; the places a match may start
        // Each byte all ones where the place there passes at both ends.
        __m128i pass(const char* p) const {
            return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(load16(p), firstBits), first),
                                 _mm_cmpeq_epi8(_mm_or_si128(load16(p + m - 1), lastBits), last));
        }
    };
    Blocks16 blocks16(std::size_t n) const {
        const std::size_t m = needle_.size(), places = n >= m ? n - m + 1 : 0;
        return {_mm_set1_epi8(firstBits_),
                _mm_set1_epi8(first_),
                _mm_set1_epi8(lastBits_),
                _mm_set1_epi8(last_),
                load16(firstPlaces(places % 16)),
                m,
                places};
    }
    // The same as bytewise() for a blockwise() needle, sixteen places at a
    // time; hay + n + kSlack must be readable. First every block at once, one
    // branch for the field: most fields hold no place where both ends pass.
    // Then block by block, each place where both pass compared in full.
    bool in(const Blocks16& b, const char* hay) const {
        const std::size_t places = b.places;
        __m128i any = _mm_setzero_si128();
        std::size_t i = 0;
        for (; i + 16 <= places; i += 16)
            any = _mm_or_si128(any, b.pass(hay + i));
        if (i < places) any = _mm_or_si128(any, _mm_and_si128(b.pass(hay + i), b.lastPlaces));
        if (_mm_movemask_epi8(any) == 0) return false;
        for (i = 0; i < places; i += 16) {
            auto bits = static_cast<unsigned>(_mm_movemask_epi8(b.pass(hay + i)));
            if (places - i < 16) bits &= (1u << (places - i)) - 1;
            if (bits && anyAt(hay + i, bits)) return true;
        }
        return false;
    }
#endif
#if KD_TEXT_SEARCH_AVX2
    // The same thirty-two places at a time, on a processor with AVX2.
    struct Blocks32 {
        __m256i firstBits, first, lastBits, last, lastPlaces;
        std::size_t m, places;
        [[gnu::target("avx2")]] __m256i pass(const char* p) const {
            return _mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_or_si256(load32(p), firstBits), first),
                _mm256_cmpeq_epi8(_mm256_or_si256(load32(p + m - 1), lastBits), last));
        }
    };
    [[gnu::target("avx2")]] Blocks32 blocks32(std::size_t n) const {
        const std::size_t m = needle_.size(), places = n >= m ? n - m + 1 : 0;
        return {_mm256_set1_epi8(firstBits_),
                _mm256_set1_epi8(first_),
                _mm256_set1_epi8(lastBits_),
                _mm256_set1_epi8(last_),
                load32(firstPlaces(places % 32)),
                m,
                places};
    }
    [[gnu::target("avx2")]] bool in(const Blocks32& b, const char* hay) const {
        const std::size_t places = b.places;
        __m256i any = _mm256_setzero_si256(), any2 = _mm256_setzero_si256();
        std::size_t i = 0;
        for (; i + 64 <= places; i += 64) {
            any = _mm256_or_si256(any, b.pass(hay + i));
            any2 = _mm256_or_si256(any2, b.pass(hay + i + 32));
        }
        any = _mm256_or_si256(any, any2);
        for (; i + 32 <= places; i += 32)
            any = _mm256_or_si256(any, b.pass(hay + i));
        if (i < places) any = _mm256_or_si256(any, _mm256_and_si256(b.pass(hay + i), b.lastPlaces));
        if (_mm256_testz_si256(any, any)) return false;
        for (i = 0; i < places; i += 32) {
            auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(b.pass(hay + i)));
            if (places - i < 32) bits &= (std::uint32_t{1} << (places - i)) - 1;
            if (bits && anyAt(hay + i, bits)) return true;
        }
        return false;
    }
#endif

private:
    // k (0..31) bytes of all ones, then zeros: the places of a last block
    // that may start a match.
    static const char* firstPlaces(std::size_t k) {
        alignas(64) static constexpr unsigned char kOnesThenZeros[64] = {
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        return reinterpret_cast<const char*>(kOnesThenZeros) + 32 - k;
    }
#if defined(__SSE2__)
    static __m128i load16(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
#endif
#if KD_TEXT_SEARCH_AVX2
    [[gnu::target("avx2")]] static __m256i load32(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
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
    char firstBits_ = 0, first_ = 0, lastBits_ = 0, last_ = 0;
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
        // Most fields differ at their first byte.
        if (!text_.empty() && !field.empty() && field.front() != text_.front() &&
            !blank(field.front()))
            return false;
        return equals(field);
    }

private:
    [[gnu::noinline]] bool equals(std::string_view field) const {
        std::size_t b = 0;
        while (b < field.size() && blank(field[b]))
            ++b;
        field.remove_prefix(b);
        if (!text_.empty() && (field.empty() || field.front() != text_.front())) return false;
        return field.size() >= text_.size() && field.substr(0, text_.size()) == text_ &&
               allBlank(field.substr(text_.size()));
    }

    std::string_view text_;
    bool possible_ = true;
};

std::uint64_t word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Asks for the bytes at offset at of the record kAhead records on to be on
// their way into the cache. The record loops wait mostly for each record's
// first touch; a prefetch never faults, and the address is made as a number
// so that no pointer past the bytes is formed.
constexpr std::size_t kAhead = 8;
void prefetchAhead(const char* rec, std::size_t at) {
#if defined(__GNUC__)
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(rec) + kAhead * kRec + at));
#else
    (void)rec;
    (void)at;
#endif
}

int twoDigits(std::string_view s) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
    return (s[0] - '0') * 10 + (s[1] - '0');
}

} // namespace

std::string CellCaption(int day) {
    // Made in place for every day of every refresh.
    if (day >= 0 && day < 100) {
        std::string s = " ";
        if (day >= 10) s += static_cast<char>('0' + day / 10);
        s += static_cast<char>('0' + day % 10);
        return s += "\r\n\r\n";
    }
    return " " + std::to_string(day) + "\r\n\r\n";
}

std::string CalendarTitle(int month, int year) {
    return MonthName(month) + " " + std::to_string(year);
}

namespace {

// The window's background outside the month, white on its dates, TodayColour
// on today.
void ColourMonthCells(CalendarCells& cells, std::string_view todayKey) {
    for (int c = 0; c <= kLastMonthCell; ++c) {
        CalendarCell& cell = cells[static_cast<std::size_t>(c)];
        cell.colour = cell.caption.empty()       ? CellColour::Face
                      : cell.dateKey == todayKey ? CellColour::Today
                                                 : CellColour::White;
    }
}

} // namespace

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
    ColourMonthCells(cells, todayKey);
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

namespace {

std::atomic<TextSearchPath>& chosenPath() {
    static std::atomic<TextSearchPath> p{TextSearchPath::Fastest};
    return p;
}

bool hasAvx2() {
#if KD_TEXT_SEARCH_AVX2
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

// What one month's scan compares each record with.
struct MonthScan {
    std::string_view bytes;
    const HighlightFilter& filter;
    const FoldedSearch& search;
    const TrimmedEquals& category;
    bool anyText = false;
    int days = 0;
    // The month's date key as three words of a tag padded with spaces: "MM-",
    // "-YYYY" and spaces up to byte 24, the day's two bytes masked out.
    std::uint64_t want[3] = {};
    char mm[2] = {};
    std::uint32_t year4 = 0; // "YYYY" as one word
};

constexpr std::uint64_t kNoDay = ~(std::uint64_t{0xFFFF} << 24);

constexpr std::size_t kTextWidth = ScheduleItem::kDescriptionWidth;

// Whether a Description holds the search text, read one way or another.
struct TextBytewise {
    const FoldedSearch& search;
    bool operator()(const char* text) const { return search.bytewise(text, kTextWidth); }
};
#if defined(__SSE2__)
struct Text16 {
    const FoldedSearch& search;
    FoldedSearch::Blocks16 blocks;
    bool operator()(const char* text) const { return search.in(blocks, text); }
};
#endif
#if KD_TEXT_SEARCH_AVX2
struct Text32 {
    const FoldedSearch& search;
    FoldedSearch::Blocks32 blocks;
    [[gnu::target("avx2")]] bool operator()(const char* text) const {
        return search.in(blocks, text);
    }
};
#endif

// The record loop, inlined into one function per way of reading the text so
// that the reading is inlined into it.
template <class Text>
[[gnu::always_inline]] inline DayMarks markLoop(const MonthScan& s, const Text& holdsText) {
    DayMarks marks;
    const std::string_view bytes = s.bytes;
    const bool allDates = s.filter.allDates, contains = s.filter.contains, anyText = s.anyText;
    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const char* rec = bytes.data() + off;
        // The lines every record is read at: its tag and its category. (Its
        // text's lines, when searched, gain nothing measurable.)
        prefetchAhead(rec, 0);
        prefetchAhead(rec, ScheduleItem::kCategoryAt);
        const char* tag = rec + ScheduleItem::kDateTagAt;
        // One branch for the common form.
        if (((word(tag) & kNoDay) ^ s.want[0]) | (word(tag + 8) ^ s.want[1]) |
            (word(tag + 16) ^ s.want[2]) | static_cast<unsigned char>(tag[24] ^ ' ')) {
            // Not in the common form: the exact rule, padding of NULs too.
            std::uint32_t tagYear;
            std::memcpy(&tagYear, tag + 6, 4);
            if (tag[0] != s.mm[0] || tag[1] != s.mm[1] || tag[2] != '-' || tag[5] != '-' ||
                tagYear != s.year4 || !allBlank(std::string_view(tag + 10, 15)))
                continue;
        }
        const unsigned tens = static_cast<unsigned char>(tag[3]) - unsigned{'0'};
        const unsigned ones = static_cast<unsigned char>(tag[4]) - unsigned{'0'};
        const unsigned d = tens * 10 + ones; // 1..days when both are digits
        if (tens > 9 || ones > 9 || d - 1 >= static_cast<unsigned>(s.days) || marks.test(d))
            continue;

        bool match = allDates;
        if (!match && contains) {
            const char* text = rec + ScheduleItem::kDescriptionAt;
            match = anyText ? !allBlank(std::string_view(text, kTextWidth)) : holdsText(text);
        }
        if (!match)
            match = s.category(
                std::string_view(rec + ScheduleItem::kCategoryAt, ScheduleItem::kCategoryWidth));
        if (match) {
            marks.set(d);
            // Every day marked: the rest of the file can add nothing.
            if (static_cast<int>(marks.count()) == s.days) break;
        }
    }
    return marks;
}

#if KD_TEXT_SEARCH_AVX2
[[gnu::target("avx2")]] DayMarks markWith32(const MonthScan& s) {
    return markLoop(s, Text32{s.search, s.search.blocks32(kTextWidth)});
}
#endif

} // namespace

TextSearchPath UseTextSearchPath(TextSearchPath path) {
    return chosenPath().exchange(path);
}

DayMarks MarkDays(std::string_view bytes, const HighlightFilter& filter, int month, int year) {
    const int days = daysInMonth(year, month);
    if (days == 0) return {};
    static_assert(ScheduleItem::kDescriptionAt + ScheduleItem::kDescriptionWidth +
                          FoldedSearch::kSlack <=
                      kRec,
                  "the text search reads past the Description inside its record");
    const FoldedSearch search(filter.searchText);
    const TrimmedEquals category(filter.text);
    MonthScan s{bytes, filter, search, category};
    s.anyText = filter.contains && filter.searchText.empty();
    s.days = days;
    const std::string key = DateKey({year, month, 1});
    char padded[24];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, key.data(), std::min(key.size(), sizeof padded));
    std::memcpy(s.want, padded, sizeof padded);
    s.want[0] &= kNoDay;
    s.mm[0] = key[0];
    s.mm[1] = key[1];
    std::memcpy(&s.year4, key.data() + 6, 4);

    const TextSearchPath path = chosenPath().load(std::memory_order_relaxed);
    if (search.blockwise() && path != TextSearchPath::Bytewise) {
#if KD_TEXT_SEARCH_AVX2
        if (path == TextSearchPath::Fastest && hasAvx2()) return markWith32(s);
#endif
#if defined(__SSE2__)
        return markLoop(s, Text16{search, search.blocks16(kTextWidth)});
#endif
    }
    return markLoop(s, TextBytewise{search});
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
    AppendQuickScanText(bytes, dateKey, out);
    return out;
}

void AppendQuickScanText(std::string_view bytes, std::string_view dateKey, std::string& out) {
    static constexpr std::string_view kLine = "_________________________\r\n";
    static_assert(kLine.size() == 27);
    // A tag whose first eight bytes are not the key's is passed over at once.
    const bool byWord = dateKey.size() >= 8;
    const std::uint64_t keyWord = byWord ? word(dateKey.data()) : 0;
    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const char* rec = bytes.data() + off;
        prefetchAhead(rec, 0);
        if (byWord && word(rec + ScheduleItem::kDateTagAt) != keyWord) continue;
        if (!TagIs({rec + ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth}, dateKey))
            continue;
        out += trimRightView({rec + ScheduleItem::kTimeAt, ScheduleItem::kTimeWidth});
        out += "\r\n";
        out += FirstLineView({rec + ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth});
        out += "\r\n";
        out += kLine;
    }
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
    const std::string todayKey = DateKey(today);
    // The captions, date keys and file depend on the month alone: a refresh
    // of the month filled last only colours its cells again.
    if (m != filledMonth_ || y != filledYear_) {
        title_ = CalendarTitle(m, y);
        FillMonthCells(cells_, m, y, todayKey);
        monthFile_ = MonthFilePath(folder_, cells_[15].dateKey);
        filledMonth_ = m;
        filledYear_ = y;
        memory_.LastHoverCell = -1;
        panelTitle_.clear();
        panelText_.clear();
    } else {
        ColourMonthCells(cells_, todayKey);
    }
    currentMonthFile_ = monthFile_;

    DayMarks marks;
    if (autoHighlight)
        marks = MarkDays(readMonth(currentMonthFile_), ParseHighlightFilter(calendarFilter), m, y);
    ApplyMarks(cells_, marks);
    for (std::size_t c = 0; c < cells_.size(); ++c)
        memory_.SavedCellColours[c] = cells_[c].colour;
    // The cell handled last stays yellow, with its items as they are now.
    if (const int last = memory_.LastHoverCell; last >= 0) {
        memory_.LastHoverCell = -1;
        hover(last);
    }
}

bool MonthCalendar::unhover() {
    if (memory_.LastHoverCell < 0) return false;
    memory_.LastHoverCell = -1;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i].colour = memory_.SavedCellColours[i];
    panelTitle_.clear();
    panelText_.clear();
    return true;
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
    const std::string& key = cell.dateKey;
    panelTitle_ = QuickScanTitle(key);
    // Every date of the grid is in the month's file.
    currentMonthFile_ = monthFile_;
    // Into the panel's memory of the last hover.
    AppendQuickScanText(readMonth(currentMonthFile_), key, panelText_);
    return true;
}

} // namespace kd
