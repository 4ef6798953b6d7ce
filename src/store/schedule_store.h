#pragma once

#include "dates.h"
#include "schedule_item.h"
#include "status.h"
#include "storage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// \data\dsch<MM><YYYY>.vqd of a date key.
fs::path MonthFilePath(const fs::path& programFolder, std::string_view dateKey);
// \data\dschEVERYDAY.vqd.
fs::path RecurringFilePath(const fs::path& programFolder);

// record number + "/" + the 25-character DateTag field as stored.
std::string MakeItemKey(int recordNumber, const ScheduleItem& item);
// The file an ItemKey (or a bare DateTag field) names; empty for an empty key.
fs::path KeyFilePath(const fs::path& programFolder, std::string_view key);
// The record number part of a key, as text ("0" for an empty key).
std::string KeyRecordNumber(std::string_view key);
// Its numeric value; below 1 when the key names no stored item.
int KeyRecordValue(std::string_view key);

// How many writes of schedule items this process has made (appends, rewrites
// in place, deletes), failed ones included: what was read before may be stale
// once it moves.
std::uint64_t ScheduleChanges();
// Counts a schedule write made outside these functions (the held item's).
void NoteScheduleChange();

// Whole records, for showing (an unreadable file counts 0, reported once).
int CountItems(const fs::path& path);
// Whole records for a write that depends on the count.
Status CountStoredItems(const fs::path& path, int& out);
ScheduleItem ReadItem(const fs::path& path, int n);
// Record n for a read-modify-write: fails instead of giving an empty record.
Status ReadStoredItem(const fs::path& path, int n, ScheduleItem& out);
// Every record of the file from one read, in file order.
std::vector<ScheduleItem> ReadAllItems(const fs::path& path);
// The file's bytes cut to whole records, read into `into` (its room reused),
// for showing: a file that cannot be read gives none, a partial tail is left
// out; both are reported, as ReadAllItems does.
void ReadScheduleBytes(const fs::path& path, std::string& into);
// The same for a write that depends on them: a file that cannot be read is an
// error, never an empty file.
Status ReadAllStoredItems(const fs::path& path, std::vector<ScheduleItem>& out);
Status AppendItem(const fs::path& path, const ScheduleItem& item);
Status WriteItem(const fs::path& path, int n, const ScheduleItem& item);

enum class DeleteResult { Deleted, ZeroRecord, Failed };
// Removes record n through the scratch file tempxxx1 of the program folder.
// Record 0 changes nothing and gives ZeroRecord ("Unable to delete").
DeleteResult DeleteItemRecord(const fs::path& programFolder, int n, const fs::path& path,
                              Status* why = nullptr);
inline constexpr const char* kUnableToDelete = "Unable to delete";

// "EVERY" + three upper-case letters.
bool IsRecurringTag(std::string_view trimmedTag);
// The file a DateTag field belongs in, when it holds a real date key
// (MM-DD-YYYY) or one of the eight recurring tags; nothing otherwise, so a
// damaged tag never names a file.
std::optional<fs::path> StoredTagFile(const fs::path& programFolder, std::string_view dateTag);
// Whether an item with this DateTag falls on the date.
bool ItemFallsOn(std::string_view dateTag, const Date& date);
// "EVERYMON" .. of a weekday number (1 = Sunday).
std::string WeekdayTag(int weekday);

struct DatedItem {
    int recordNumber = 0;
    bool recurring = false;
    ScheduleItem item;
};
// The items of a date: its month file's items with that date, then the
// recurring items of that weekday, each file read once.
std::vector<DatedItem> ItemsOnDate(const fs::path& programFolder, const Date& date);

} // namespace kd
