/*
 * Turns dates and item keys into the paths of the schedule's data files, and reads, adds, rewrites
 * and deletes the item records in them. The files are read and written as rows of
 * ScheduleItem::kSize bytes, mostly through RecordFile, and a record is known by its position in
 * its file, counted from 1. Appends, rewrites and deletes also move one process-wide counter, by
 * which a holder of earlier results can tell that they may be stale.
 */
#include "schedule_store.h"

#include "ansi.h"
#include "fields.h"
#include "problems.h"
#include "record_file.h"
#include "text.h"

namespace kd {

// Uses only the first two and last four characters, so the day plays no part: "03-15-2024" gives
// dsch032024.vqd.
fs::path MonthFilePath(const fs::path& programFolder, std::string_view dateKey) {
    std::string k(dateKey);
    std::string mm = k.substr(0, 2);
    std::string yyyy = k.size() >= 4 ? k.substr(k.size() - 4) : k;
    return programFolder / "data" / ("dsch" + mm + yyyy + ".vqd");
}

fs::path RecurringFilePath(const fs::path& programFolder) {
    return programFolder / "data" / "dschEVERYDAY.vqd";
}

std::string MakeItemKey(int recordNumber, const ScheduleItem& item) {
    return std::to_string(recordNumber) + "/" + padField(item.DateTag, ScheduleItem::kDateTagWidth);
}

// Looks at the last 25 characters, so a whole key and a bare tag field both work. A trimmed tag
// under 9 characters means the recurring file: "EVERYMON" has 8, a date such as "03-15-2024" has
// 10.
fs::path KeyFilePath(const fs::path& programFolder, std::string_view key) {
    if (key.empty()) return {};
    std::string_view tail = key.size() > 25 ? key.substr(key.size() - 25) : key;
    std::string tag = trim(tail);
    if (tag.size() < 9) return RecurringFilePath(programFolder);
    return MonthFilePath(programFolder, tag);
}

// Cuts the slash and the 25-character tag, 26 in all, off the end: a 28-character key starting
// "12/" leaves "12". A key with nothing before those 26 gives empty text.
std::string KeyRecordNumber(std::string_view key) {
    if (key.empty()) return "0";
    if (key.size() <= 26) return "";
    return std::string(key.substr(0, key.size() - 26));
}

int KeyRecordValue(std::string_view key) {
    std::string t = trim(KeyRecordNumber(key));
    if (t.empty()) return 0;
    int v = 0;
    bool neg = false;
    std::size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        i = 1;
    }
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') break;
        v = v * 10 + (t[i] - '0');
        // Stops soon after a million, long before another digit could overflow an int.
        if (v > 1000000) break;
    }
    return neg ? -v : v;
}

namespace {
std::uint64_t scheduleChanges = 0;
} // namespace

std::uint64_t ScheduleChanges() {
    return scheduleChanges;
}

void NoteScheduleChange() {
    ++scheduleChanges;
}

int CountItems(const fs::path& path) {
    return RecordFile(path, ScheduleItem::kSize).count();
}

Status CountStoredItems(const fs::path& path, int& out) {
    return RecordFile(path, ScheduleItem::kSize).count(out);
}

ScheduleItem ReadItem(const fs::path& path, int n) {
    return ScheduleItem::decode(RecordFile(path, ScheduleItem::kSize).read(n));
}

Status ReadStoredItem(const fs::path& path, int n, ScheduleItem& out) {
    std::string rec;
    Status s = RecordFile(path, ScheduleItem::kSize).readExisting(n, rec);
    // On failure out keeps what the caller had in it.
    if (s) out = ScheduleItem::decode(rec);
    return s;
}

namespace {
std::vector<ScheduleItem> decodeAll(std::string_view bytes) {
    std::vector<ScheduleItem> out;
    out.reserve(bytes.size() / ScheduleItem::kSize);
    for (std::size_t off = 0; off + ScheduleItem::kSize <= bytes.size(); off += ScheduleItem::kSize)
        out.push_back(ScheduleItem::decode(bytes.substr(off, ScheduleItem::kSize)));
    return out;
}
} // namespace

std::vector<ScheduleItem> ReadAllItems(const fs::path& path) {
    return decodeAll(RecordFile(path, ScheduleItem::kSize).readAllBytes());
}

void ReadScheduleBytes(const fs::path& path, std::string& into) {
    if (Status s = storage().readAll(path, into); !s) {
        into.clear();
        ReportUnreadable(path, s, kShownEmpty);
        return;
    }
    // Cutting the remainder lets a caller step through the bytes by kSize and end exactly at the
    // end.
    if (const std::size_t tail = into.size() % ScheduleItem::kSize) {
        ReportFileProblem(path, "ends in a partial record (" + std::to_string(tail) + " bytes)",
                          kReadAsFarAsWhole);
        into.resize(into.size() - tail);
    }
}

Status ReadAllStoredItems(const fs::path& path, std::vector<ScheduleItem>& out) {
    out.clear();
    std::string bytes;
    if (Status s = RecordFile(path, ScheduleItem::kSize).readWhole(bytes); !s) return s;
    out = decodeAll(bytes);
    return Status::Ok();
}

Status AppendItem(const fs::path& path, const ScheduleItem& item) {
    ++scheduleChanges;
    return RecordFile(path, ScheduleItem::kSize).append(item.encode());
}

Status WriteItem(const fs::path& path, int n, const ScheduleItem& item) {
    ++scheduleChanges;
    return RecordFile(path, ScheduleItem::kSize).overwrite(n, item.encode());
}

DeleteResult DeleteItemRecord(const fs::path& programFolder, int n, const fs::path& path,
                              Status* why) {
    if (n == 0) return DeleteResult::ZeroRecord;
    // Counted only after the zero check, so a refused delete does not make earlier reads look
    // stale.
    ++scheduleChanges;
    Status s = RecordFile(path, ScheduleItem::kSize).remove(n, programFolder / "tempxxx1");
    if (why) *why = s;
    return s ? DeleteResult::Deleted : DeleteResult::Failed;
}

// Tests the shape only: "EVERYXYZ" passes here, while StoredTagFile accepts just the real tags.
bool IsRecurringTag(std::string_view t) {
    if (t.size() != 8 || t.substr(0, 5) != "EVERY") return false;
    for (char c : t.substr(5))
        if (c < 'A' || c > 'Z') return false;
    return true;
}

std::optional<fs::path> StoredTagFile(const fs::path& programFolder, std::string_view dateTag) {
    const std::string t = trim(dateTag);
    if (t == "EVERYDAY") return RecurringFilePath(programFolder);
    for (int w = 1; w <= 7; ++w)
        if (t == WeekdayTag(w)) return RecurringFilePath(programFolder);
    // The parsed date must format back to the same text, so only the exact spelling DateKey
    // produces can name a month file.
    if (const auto d = ParseDateKey(t); d && DateKey(*d) == t)
        return MonthFilePath(programFolder, t);
    return std::nullopt;
}

std::string WeekdayTag(int weekday) {
    return "EVERY" + ansi::upper(WeekdayName(weekday).substr(0, 3));
}

bool ItemFallsOn(std::string_view dateTag, const Date& date) {
    std::string t = trim(dateTag);
    // Tested before the weekday branch, which would take "DAY" for a weekday's letters and match
    // no date.
    if (t == "EVERYDAY") return true;
    if (t.size() >= 8 && t.compare(0, 5, "EVERY") == 0)
        return t.substr(5, 3) == WeekdayTag(weekdayNumber(date)).substr(5, 3);
    return t == DateKey(date);
}

std::vector<DatedItem> ItemsOnDate(const fs::path& programFolder, const Date& date) {
    std::vector<DatedItem> out;
    const std::string key = DateKey(date);
    int n = 0;
    for (auto& it : ReadAllItems(MonthFilePath(programFolder, key))) {
        // Counts skipped records too, so the number given out is the record's position in the
        // file, as ReadItem and WriteItem expect.
        ++n;
        if (it.dateTag() == key) out.push_back({n, false, std::move(it)});
    }
    n = 0;
    for (auto& it : ReadAllItems(RecurringFilePath(programFolder))) {
        ++n;
        // ItemFallsOn alone would also accept a plain date tag stored in this file; the second
        // test lets only EVERY tags through.
        if (ItemFallsOn(it.DateTag, date) && it.dateTag().rfind("EVERY", 0) == 0)
            out.push_back({n, true, std::move(it)});
    }
    return out;
}

} // namespace kd
