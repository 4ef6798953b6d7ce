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
// nothing it does not show. The choice is looked at once per build.
class Criteria {
public:
    explicit Criteria(std::string_view c)
        : text_(c), all_(c == kAllItems), incomplete_(c == kIncompleteItems) {}
    bool operator()(std::string_view rec) const {
        if (all_) return true;
        if (incomplete_ && field(rec, IS::kCompleteAt, IS::kCompleteWidth) == "0") return true;
        return text_ == trimView(field(rec, IS::kCategoryAt, IS::kCategoryWidth));
    }

private:
    std::string_view text_;
    bool all_, incomplete_;
};

bool passes(std::string_view rec, std::string_view criteria) {
    return Criteria(criteria)(rec);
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
    std::string_view tag = field(rec, IS::kDateTagAt, IS::kDateTagWidth);
    if (tag.size() < key.size() || tag.substr(0, key.size()) != key) return false;
    return trimRightView(tag.substr(key.size())).empty();
}

// HourRowOfTime of the first n characters of a Time field.
inline int hourRow(const char* t, std::size_t n) {
    // The hour text must be exactly a clock hour as the labels write it: "9",
    // "12", then a colon or the end.
    if (n == 0 || t[0] < '1' || t[0] > '9') return 0;
    int h = t[0] - '0';
    if (n >= 2 && t[1] != ':') {
        if (t[1] < '0' || t[1] > '9') return 0;
        h = h * 10 + (t[1] - '0');
        if (h > 12) return 0;
    }
    // AM or PM: the last two characters before the trailing blanks.
    while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\0'))
        --n;
    if (n < 2 || t[n - 1] != 'M') return 0;
    if (t[n - 2] == 'A') return h == 12 ? 1 : h + 1;
    if (t[n - 2] == 'P') return h == 12 ? 13 : h + 13;
    return 0;
}

// tagIs for one key over many records: the field is compared a word at a
// time with the key padded with spaces; other padding is looked at blank by
// blank.
class TagMatch {
public:
    explicit TagMatch(std::string_view key) : key_(key), words_(key.size() <= kWidth) {
        std::memset(padded_, ' ', sizeof padded_);
        std::memset(inKey_, 0, sizeof inKey_);
        if (!words_) return;
        std::memcpy(padded_, key.data(), key.size());
        std::memset(inKey_, 0xFF, key.size());
    }
    bool operator()(std::string_view rec) const {
        if (!words_ || rec.size() < kWidth) return tagIs(rec, key_);
        return whole(rec.data());
    }

private:
    static constexpr std::size_t kWidth = IS::kDateTagWidth;
    std::uint64_t word(const void* p, std::size_t at) const {
        std::uint64_t w;
        std::memcpy(&w, static_cast<const char*>(p) + at, 8);
        return w;
    }
    bool whole(const char* rec) const {
        // Most records of a month are of another date and differ in the first word.
        if (diff(rec, 0) & mask(0)) return false;
        // The last word overlaps the one before it, so the 25 bytes are read as 32.
        const std::uint64_t d8 = diff(rec, 8), d16 = diff(rec, 16), d17 = diff(rec, kWidth - 8);
        if ((d8 & mask(8)) | (d16 & mask(16)) | (d17 & mask(kWidth - 8))) return false;
        const std::uint64_t pad = (diff(rec, 0) & ~mask(0)) | (d8 & ~mask(8)) | (d16 & ~mask(16)) |
                                  (d17 & ~mask(kWidth - 8));
        return !pad ||
               trimRightView(std::string_view(rec + key_.size(), kWidth - key_.size())).empty();
    }
    std::uint64_t diff(const char* rec, std::size_t at) const {
        return word(rec, at) ^ word(padded_, at);
    }
    std::uint64_t mask(std::size_t at) const { return word(inKey_, at); }

    std::string_view key_;
    bool words_;
    char padded_[32];
    unsigned char inKey_[32];
};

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
    return hourRow(timeField.data(), std::min<std::size_t>(timeField.size(), IS::kTimeWidth));
}

bool HourShown(std::string_view mask, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= mask.size() && mask[k - 1] == '1';
}

// What a row needs to make its text: the bytes and the switches of its build.
struct DayRowSource {
    std::shared_ptr<const DayFiles> files; // keeps the bytes below
    std::string_view month, recurring;
    ShowSwitches show;
};

struct DayRowsMaker {
    static DayRow row(RowKind kind, RowPicture picture, const DayRowSource* source, int number) {
        DayRow r;
        r.kind = kind;
        r.picture = picture;
        r.source_ = source;
        r.number_ = number;
        return r;
    }
    static DayRows build(std::string_view dateKey, std::string_view hoursMask,
                         std::shared_ptr<const DayFiles> files, const DayViewOptions& o);
};

DayRows DayRowsMaker::build(std::string_view dateKey, std::string_view hoursMask,
                            std::shared_ptr<const DayFiles> files, const DayViewOptions& o) {
    constexpr std::size_t R = IS::kSize;
    auto source = std::make_shared<DayRowSource>();
    source->month = files->month;
    source->recurring = files->recurring;
    source->show = o.show;
    source->files = std::move(files);
    const DayRowSource* s = source.get();
    const std::string_view monthBytes = s->month, recurringBytes = s->recurring;

    // One pass over the month file finds each of the date's items' hour row
    // (0: not shown) and whether it is complete; they stand under their hour
    // in file order. Which hours show is looked up, not branched on.
    const std::size_t records = monthBytes.size() / R;
    const TagMatch onDate(dateKey);
    const Criteria chosen(o.criteria);
    std::array<std::uint8_t, 25> shownRow{};
    for (int k = 1; k <= 24; ++k)
        shownRow[k] = HourShown(hoursMask, k) ? static_cast<std::uint8_t>(k) : 0;
    constexpr std::uint8_t kDone = 0x80;
    std::vector<std::uint8_t> found(records);
    std::array<int, 25> count{};
    for (std::size_t i = 0; i < records; ++i) {
        const char* rec = monthBytes.data() + i * R;
        if (!onDate(std::string_view(rec, R))) continue;
        std::uint8_t k = shownRow[hourRow(rec + IS::kTimeAt, IS::kTimeWidth)];
        if (k && !chosen(std::string_view(rec, R))) k = 0;
        ++count[k];
        found[i] = k ? static_cast<std::uint8_t>(k | (rec[IS::kCompleteAt] == '1' ? kDone : 0))
                     : std::uint8_t{0};
    }

    DayRows out;
    std::vector<DayRow>& rows = out.rows_;
    std::size_t dated = 0;
    for (int k = 1; k <= 24; ++k)
        if (HourShown(hoursMask, k)) dated += 2 + static_cast<std::size_t>(count[k]);
    rows.reserve(2 + recurringBytes.size() / R + dated);
    rows.push_back(row(RowKind::Header, RowPicture::Recurring, s, 0));
    std::string weekday;
    if (auto d = ParseDateKey(dateKey))
        weekday = ansi::upper(WeekdayName(weekdayNumber(*d)).substr(0, 3));
    int n = 0;
    for (std::size_t off = 0; off + R <= recurringBytes.size(); off += R) {
        ++n;
        std::string_view rec = recurringBytes.substr(off, R);
        std::string_view tag = field(rec, IS::kDateTagAt, IS::kDateTagWidth);
        const bool falls =
            trimView(tag) == "EVERYDAY" || (!weekday.empty() && tag.substr(5, 3) == weekday);
        if (falls && chosen(rec))
            rows.push_back(row(RowKind::Recurring, RowPicture::Recurring, s, n));
    }
    rows.push_back({});

    // Each shown hour's label, its items, a blank row: the items go to their
    // places in a second pass over the hours found.
    std::array<std::size_t, 25> next{};
    std::size_t at = rows.size();
    rows.resize(at + dated);
    for (int k = 1; k <= 24; ++k) {
        if (!HourShown(hoursMask, k)) continue;
        rows[at] = k == 1 ? row(RowKind::TodaysEvents, RowPicture::TodaysEvents, s, k)
                          : row(RowKind::Hour, RowPicture::Hour, s, k);
        next[k] = at + 1;
        at += 2 + static_cast<std::size_t>(count[k]);
    }
    for (std::size_t i = 0; i < records; ++i) {
        if (found[i] == 0) continue;
        const int k = found[i] & ~kDone;
        rows[next[k]++] =
            row(RowKind::Dated, found[i] & kDone ? RowPicture::Complete : RowPicture::Incomplete, s,
                static_cast<int>(i) + 1);
    }
    out.source_ = std::move(source);
    return out;
}

std::string_view DayRow::record() const {
    if (!source_ || !isItem()) return {};
    const std::string_view file = kind == RowKind::Recurring ? source_->recurring : source_->month;
    return file.substr(static_cast<std::size_t>(number_ - 1) * IS::kSize, IS::kSize);
}

std::string DayRow::text() const {
    switch (kind) {
    case RowKind::Header: return "Recurring Items";
    case RowKind::Hour:
    case RowKind::TodaysEvents: return HourRowLabel(number_);
    case RowKind::Recurring:
    case RowKind::Dated:
        return source_ ? rowText(record(), kind == RowKind::Recurring, source_->show)
                       : std::string();
    case RowKind::Blank: break;
    }
    return {};
}

std::string DayRow::key() const {
    return isItem() && source_ ? keyOf(number_, record()) : std::string();
}

bool operator==(const DayRow& a, const DayRow& b) {
    if (a.kind != b.kind || a.picture != b.picture) return false;
    if (a.number_ == b.number_) {
        if (!a.isItem()) return true;
        // The same record's bytes under the same switches say the same.
        if (a.source_ && b.source_ && a.source_->show == b.source_->show &&
            a.record() == b.record())
            return true;
    }
    return a.key() == b.key() && a.text() == b.text();
}

DayRows BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                     std::shared_ptr<const DayFiles> files, const DayViewOptions& options) {
    return DayRowsMaker::build(dateKey, hoursMask, std::move(files), options);
}

DayRows BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                     std::string_view monthBytes, std::string_view recurringBytes,
                     const DayViewOptions& options) {
    auto files = std::make_shared<DayFiles>();
    files->month = monthBytes;
    files->recurring = recurringBytes;
    return DayRowsMaker::build(dateKey, hoursMask, std::move(files), options);
}

void ReadDayFiles(const fs::path& programFolder, std::string_view dateKey, DayFiles& into) {
    into.monthFile = MonthFilePath(programFolder, dateKey);
    ReadScheduleBytes(into.monthFile, into.month);
    ReadScheduleBytes(RecurringFilePath(programFolder), into.recurring);
}

std::shared_ptr<const DayFiles> DayFilesRoom::read(const fs::path& programFolder,
                                                   std::string_view dateKey) {
    // The set read last if no rows keep it (its room is warm), else the
    // other; when rows keep both, a new set takes the other's place (its rows
    // keep theirs).
    const auto free = [](const std::shared_ptr<DayFiles>& s) { return s && s.use_count() == 1; };
    if (!free(sets_[last_])) {
        last_ = 1 - last_;
        if (!free(sets_[last_])) sets_[last_] = std::make_shared<DayFiles>();
    }
    ReadDayFiles(programFolder, dateKey, *sets_[last_]);
    return sets_[last_];
}

DayRows LoadDayRows(const fs::path& programFolder, std::string_view dateKey,
                    std::string_view hoursMask, const DayViewOptions& options) {
    auto files = std::make_shared<DayFiles>();
    ReadDayFiles(programFolder, dateKey, *files);
    return BuildDayRows(dateKey, hoursMask, std::move(files), options);
}

bool NamesStoredItem(const DayRow& row) {
    return row.recordNumber() >= 1;
}

} // namespace kd
