#pragma once

#include "store/schedule_item.h"
#include "store/storage.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The rows of one date's day view, computed from the schedule files.
namespace kd {

enum class RowKind { Header, Recurring, Hour, TodaysEvents, Dated, Blank };
enum class RowPicture { None, Recurring, Hour, TodaysEvents, Complete, Incomplete };

struct DayRowSource;

// One row. An item row keeps only where its record is in the bytes its
// DayRows holds and makes its text and key when asked, so a day of thousands
// of items costs little more than reading its files. A row is used while the
// DayRows it came from (or a copy of it) lives.
class DayRow {
public:
    RowKind kind = RowKind::Blank;
    RowPicture picture = RowPicture::None;

    std::string text() const; // Windows-1252
    std::string key() const;  // ItemKey for item rows, empty otherwise
    // The row's record in its file (1 = first) for item rows, 0 otherwise.
    int recordNumber() const { return isItem() ? number_ : 0; }

    // The same kind, picture, text and key.
    friend bool operator==(const DayRow& a, const DayRow& b);

private:
    friend struct DayRowsMaker;
    bool isItem() const { return kind == RowKind::Recurring || kind == RowKind::Dated; }
    std::string_view record() const;

    const DayRowSource* source_ = nullptr;
    int number_ = 0; // item rows: record number; hour rows: the hour row (1..24)
};

// What an item row's text shows (the display tool bar's three switches).
struct ShowSwitches {
    bool categories = true;
    bool alarms = true;
    bool times = true;
    friend bool operator==(const ShowSwitches&, const ShowSwitches&) = default;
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

// The two schedule files a day view shows, each read once, cut to whole records.
struct DayFiles {
    fs::path monthFile;
    std::string month;
    std::string recurring;
};
// Reads them into `into`, reusing the room of its strings.
void ReadDayFiles(const fs::path& programFolder, std::string_view dateKey, DayFiles& into);

// The rows of one day, top to bottom, with the bytes they were built from.
// Copies share those bytes.
class DayRows {
public:
    using const_iterator = std::vector<DayRow>::const_iterator;

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const DayRow& operator[](std::size_t i) const { return rows_[i]; }
    const DayRow& at(std::size_t i) const { return rows_.at(i); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    // Changes one row's picture (a flipped Complete), leaving its text.
    void setPicture(std::size_t i, RowPicture p) { rows_.at(i).picture = p; }

    friend bool operator==(const DayRows& a, const DayRows& b) { return a.rows_ == b.rows_; }

private:
    friend struct DayRowsMaker;
    std::shared_ptr<const DayRowSource> source_;
    std::vector<DayRow> rows_;
};

// Builds the rows from the date's month file and the recurring file (whole
// 392-byte records; a partial tail is ignored). The rows keep `files`.
DayRows BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                     std::shared_ptr<const DayFiles> files, const DayViewOptions& options);
// The same from bytes, which the rows keep a copy of.
DayRows BuildDayRows(std::string_view dateKey, std::string_view hoursMask,
                     std::string_view monthFileBytes, std::string_view recurringFileBytes,
                     const DayViewOptions& options);

// Where a day view reads its files for rows to keep: two sets of strings used
// in turn, each read into again once no rows keep it. The rows shown before a
// refresh can then be compared with the new ones, and a refresh still asks
// the heap for no large block, which would cost more than the read itself.
class DayFilesRoom {
public:
    std::shared_ptr<const DayFiles> read(const fs::path& programFolder, std::string_view dateKey);

private:
    std::array<std::shared_ptr<DayFiles>, 2> sets_;
    std::size_t last_ = 0;
};

// Reads the month file of dateKey and the recurring file once each and builds
// the rows.
DayRows LoadDayRows(const fs::path& programFolder, std::string_view dateKey,
                    std::string_view hoursMask, const DayViewOptions& options);

// A row names a stored item when its key's record number is at least 1.
bool NamesStoredItem(const DayRow& row);

} // namespace kd
