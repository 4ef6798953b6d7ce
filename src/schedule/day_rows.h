#pragma once

#include "store/schedule_item.h"
#include "store/storage.h"

#include <string>
#include <string_view>
#include <vector>

// The rows of one date's day view, computed from the schedule files.
namespace kd {

enum class RowKind { Header, Recurring, Hour, TodaysEvents, Dated, Blank };
enum class RowPicture { None, Recurring, Hour, TodaysEvents, Complete, Incomplete };

struct DayRow {
    RowKind kind = RowKind::Blank;
    std::string text; // Windows-1252
    std::string key;  // ItemKey for item rows, empty otherwise
    RowPicture picture = RowPicture::None;
    friend bool operator==(const DayRow&, const DayRow&) = default;
};

// What an item row's text shows (the display tool bar's three switches).
struct ShowSwitches {
    bool categories = true;
    bool alarms = true;
    bool times = true;
};

inline constexpr const char* kAllItems = "ALL ITEMS";
inline constexpr const char* kIncompleteItems = "INCOMPLETE ITEMS";

struct DayViewOptions {
    std::string criteria = kAllItems; // a category name, INCOMPLETE ITEMS or ALL ITEMS
    ShowSwitches show;
};

// Whether an item passes the "Display" choice.
bool PassesCriteria(const ScheduleItem& item, std::string_view criteria);

// The five-character time text of a dated item ("9:05 ", "10:05").
std::string DatedTimeText(const ScheduleItem& item);
// "9:05 PM Every DAY " of a recurring item.
std::string RecurringTimeText(const ScheduleItem& item);
std::string ItemRowText(const ScheduleItem& item, bool recurring, const ShowSwitches& show);

// Label of hour row k (1..24): "Today's Events", "1:00 AM" .. "11:00 PM".
std::string HourRowLabel(int k);
// The hour row (1..24) a Time field is listed under, 0 when it has none.
int HourRowOfTime(std::string_view timeField);

// Whether mask character k (1..24) shows its hour row.
bool HourShown(std::string_view mask, int k);

// Builds the rows from the bytes of the date's month file and of the
// recurring file (whole 392-byte records; a partial tail is ignored).
std::vector<DayRow> BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                                 std::string_view monthFileBytes,
                                 std::string_view recurringFileBytes,
                                 const DayViewOptions& options);

// The two schedule files a day view shows, each read once, cut to whole records.
struct DayFiles {
    fs::path monthFile;
    std::string month;
    std::string recurring;
};
// Reads them into `into`, reusing the room of its strings.
void ReadDayFiles(const fs::path& programFolder, std::string_view dateKey, DayFiles& into);

// Reads the month file of dateKey and the recurring file once each and builds
// the rows.
std::vector<DayRow> LoadDayRows(const fs::path& programFolder, std::string_view dateKey,
                                std::string_view hoursMask, const DayViewOptions& options);

// A row names a stored item when its key's record number is at least 1.
bool NamesStoredItem(const DayRow& row);

} // namespace kd
