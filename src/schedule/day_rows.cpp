#include "day_rows.h"

#include "store/ansi.h"
#include "store/dates.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace kd {

namespace {

using IS = ScheduleItem;

std::string_view field(std::string_view rec, std::size_t at, std::size_t width) {
    return at >= rec.size() ? std::string_view{} : rec.substr(at, width);
}

std::string_view lastChars(std::string_view s, std::size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

// The criteria and row text work on the stored record, so the refresh decodes
// nothing it does not show.
bool passes(std::string_view rec, std::string_view criteria) {
    if (criteria == kAllItems) return true;
    if (criteria == kIncompleteItems && field(rec, IS::kCompleteAt, IS::kCompleteWidth) == "0")
        return true;
    return criteria == trimView(field(rec, IS::kCategoryAt, IS::kCategoryWidth));
}

void appendDatedTime(std::string& t, std::string_view rec) {
    const std::size_t at = t.size();
    t += trimRightView(field(rec, IS::kTimeAt, 5));
    if (t.size() > at && t.back() == ':') t.back() = ' ';
}

void appendRecurringTime(std::string& t, std::string_view rec) {
    std::string_view hm = trimRightView(field(rec, IS::kTimeAt, 5));
    if (!hm.empty() && hm.back() == ':') hm.remove_suffix(1);
    t += hm;
    t += ' ';
    t += lastChars(trimRightView(field(rec, IS::kTimeAt, IS::kTimeWidth)), 2);
    t += " Every ";
    t += lastChars(trimView(field(rec, IS::kDateTagAt, IS::kDateTagWidth)), 3);
    t += ' ';
}

// FirstLine without copying: the trimmed text up to its first line break.
std::string_view firstLineView(std::string_view text) {
    std::size_t cut = text.size();
    if (const void* cr = std::memchr(text.data(), '\r', cut))
        cut = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
    if (const void* lf = std::memchr(text.data(), '\n', cut))
        cut = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    if (cut == text.size()) return trimView(text);
    // A break is no blank, so the padding after it need not be trimmed.
    text = text.substr(0, cut);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0'))
        text.remove_prefix(1);
    return text;
}

std::string rowText(std::string_view rec, bool recurring, const ShowSwitches& show) {
    // The pieces first, so the text is made at its final length in one go.
    static thread_local std::string time;
    time.clear();
    if (show.times) {
        if (recurring)
            appendRecurringTime(time, rec);
        else
            appendDatedTime(time, rec);
    }
    const std::string_view category =
        show.categories ? trimView(field(rec, IS::kCategoryAt, IS::kCategoryWidth))
                        : std::string_view{};
    const std::string_view text =
        firstLineView(field(rec, IS::kDescriptionAt, IS::kDescriptionWidth));
    const bool alarm =
        show.alarms && trimRightView(field(rec, IS::kAlarmModeAt, IS::kAlarmModeWidth)) != "NONE";

    std::string t;
    t.reserve(time.size() + 3 + category.size() + 4 + text.size() + 11);
    if (show.times) {
        t += time;
        t += "  ";
    }
    if (show.categories) {
        t += '(';
        t += category;
        t += ")  ";
    }
    if (show.times) t += ' ';
    t += text;
    if (alarm) t += " [Alarm On]";
    return t;
}

std::string keyOf(int n, std::string_view rec) {
    char k[16 + IS::kDateTagWidth];
    char* end = std::to_chars(k, k + 16, n).ptr;
    *end++ = '/';
    const std::string_view tag = field(rec, IS::kDateTagAt, IS::kDateTagWidth);
    end = std::copy(tag.begin(), tag.end(), end);
    return std::string(k, end);
}

// The trimmed-right DateTag field equals key.
bool tagIs(std::string_view rec, std::string_view key) {
    static constexpr char kBlanks[IS::kDateTagWidth + 1] = "                         ";
    std::string_view tag = field(rec, IS::kDateTagAt, IS::kDateTagWidth);
    if (tag.size() < key.size() || tag.substr(0, key.size()) != key) return false;
    const std::string_view rest = tag.substr(key.size());
    // Stored tags are padded with spaces; anything else is checked blank by blank.
    return std::memcmp(rest.data(), kBlanks, rest.size()) == 0 || trimRightView(rest).empty();
}

} // namespace

bool PassesCriteria(const ScheduleItem& item, std::string_view criteria) {
    return passes(item.encode(), criteria);
}

std::string DatedTimeText(const ScheduleItem& item) {
    std::string t;
    appendDatedTime(t, item.encode());
    return t;
}

std::string RecurringTimeText(const ScheduleItem& item) {
    std::string t;
    appendRecurringTime(t, item.encode());
    return t;
}

std::string ItemRowText(const ScheduleItem& item, bool recurring, const ShowSwitches& show) {
    return rowText(item.encode(), recurring, show);
}

std::string HourRowLabel(int k) {
    if (k == 1) return "Today's Events";
    const int h = k == 13 ? 12 : (k - 1) % 12;
    return std::to_string(h) + ":00 " + (k <= 12 ? "AM" : "PM");
}

int HourRowOfTime(std::string_view timeField) {
    std::string_view t =
        timeField.substr(0, std::min<std::size_t>(timeField.size(), IS::kTimeWidth));
    std::string_view hour = t.substr(0, std::min<std::size_t>(t.size(), 2));
    if (!hour.empty() && hour.back() == ':') hour.remove_suffix(1);
    // The hour text must be exactly a clock hour as the labels write it: "9", "12".
    int h = 0;
    if (hour.empty() || hour[0] < '1' || hour[0] > '9') return 0;
    for (char c : hour) {
        if (c < '0' || c > '9') return 0;
        h = h * 10 + (c - '0');
    }
    if (h > 12) return 0;
    std::string_view half = lastChars(trimRightView(t), 2);
    if (half == "AM") return h == 12 ? 1 : h + 1;
    if (half == "PM") return h == 12 ? 13 : h + 13;
    return 0;
}

bool HourShown(std::string_view mask, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= mask.size() && mask[k - 1] == '1';
}

std::vector<DayRow> BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                                 std::string_view monthBytes, std::string_view recurringBytes,
                                 const DayViewOptions& o) {
    constexpr std::size_t R = IS::kSize;

    // One pass over the month file puts each of the date's items under its
    // hour row, in file order.
    std::array<std::vector<int>, 25> byHour;
    int n = 0;
    for (std::size_t off = 0; off + R <= monthBytes.size(); off += R) {
        ++n;
        std::string_view rec = monthBytes.substr(off, R);
        if (!tagIs(rec, dateKey)) continue;
        const int k = HourRowOfTime(field(rec, IS::kTimeAt, IS::kTimeWidth));
        if (k == 0 || !HourShown(hoursMask, k) || !passes(rec, o.criteria)) continue;
        byHour[k].push_back(n);
    }
    std::size_t dated = 0;
    for (const auto& h : byHour)
        dated += h.size();

    std::vector<DayRow> rows;
    rows.reserve(2 + recurringBytes.size() / R + 48 + dated);
    rows.push_back({RowKind::Header, "Recurring Items", {}, RowPicture::Recurring});
    std::string weekday;
    if (auto d = ParseDateKey(dateKey))
        weekday = ansi::upper(WeekdayName(weekdayNumber(*d)).substr(0, 3));
    n = 0;
    for (std::size_t off = 0; off + R <= recurringBytes.size(); off += R) {
        ++n;
        std::string_view rec = recurringBytes.substr(off, R);
        std::string_view tag = field(rec, IS::kDateTagAt, IS::kDateTagWidth);
        const bool falls =
            trimView(tag) == "EVERYDAY" || (!weekday.empty() && tag.substr(5, 3) == weekday);
        if (falls && passes(rec, o.criteria))
            rows.push_back({RowKind::Recurring, rowText(rec, true, o.show), keyOf(n, rec),
                            RowPicture::Recurring});
    }
    rows.push_back({});

    for (int k = 1; k <= 24; ++k) {
        if (!HourShown(hoursMask, k)) continue;
        rows.push_back({k == 1 ? RowKind::TodaysEvents : RowKind::Hour,
                        HourRowLabel(k),
                        {},
                        k == 1 ? RowPicture::TodaysEvents : RowPicture::Hour});
        for (int rn : byHour[k]) {
            std::string_view rec = monthBytes.substr(static_cast<std::size_t>(rn - 1) * R, R);
            const bool done = field(rec, IS::kCompleteAt, IS::kCompleteWidth) == "1";
            rows.push_back({RowKind::Dated, rowText(rec, false, o.show), keyOf(rn, rec),
                            done ? RowPicture::Complete : RowPicture::Incomplete});
        }
        rows.push_back({});
    }
    return rows;
}

void ReadDayFiles(const fs::path& programFolder, std::string_view dateKey, DayFiles& into) {
    // Into the strings of the last read: a refresh then asks the heap for no
    // large block, which would cost more than the read itself.
    into.monthFile = MonthFilePath(programFolder, dateKey);
    ReadScheduleBytes(into.monthFile, into.month);
    ReadScheduleBytes(RecurringFilePath(programFolder), into.recurring);
}

std::vector<DayRow> LoadDayRows(const fs::path& programFolder, std::string_view dateKey,
                                std::string_view hoursMask, const DayViewOptions& options) {
    DayFiles f;
    ReadDayFiles(programFolder, dateKey, f);
    return BuildDayRows(dateKey, hoursMask, f.month, f.recurring, options);
}

bool NamesStoredItem(const DayRow& row) {
    return !row.key.empty() && KeyRecordValue(row.key) >= 1;
}

} // namespace kd
