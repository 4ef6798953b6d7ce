#pragma once

#include "search_text.h"
#include "store/storage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The search over the user's data: the five searches of the search window,
// each reading its files directly, one whole read per file, and decoding a
// record's text only when the raw bytes show the search text may be in it.
// Nothing is written. A file that cannot be read, or ends in a partial
// record, is named in the outcome and noted once a run (store/problems.h).
namespace kd::search {

// The areas of the area box, numbered as SearchArea.
enum Area : int {
    AllAreas = 1,
    ScheduledItems = 2,
    ToDoItems = 3,
    DailyNotes = 4,
    Contacts = 5,
    Deskslips = 6
};
inline constexpr int kAreaCount = 6;
// "    All Areas    " .. "    Deskslips    " (area 1..6); "" outside.
std::string AreaItemText(int area);
// The picture number of an area's item (1, 4, 5, 6, 3, 7).
int AreaPicture(int area);
// The area of an item text without its surrounding spaces; 0 for none.
int AreaOfText(std::string_view trimmed);
// SearchArea as the window selects it: 0 (and anything outside) counts as 1.
int ChosenArea(int searchArea);

enum class Kind { ScheduledItem, ToDoItem, DailyNote, Contact, Deskslip };
// " Scheduled Item", " To Do Item", " Daily Note", " Contact", " Deskslip".
const char* KindText(Kind k);
// The kind of a row's "Item Type" without its leading space; false for none.
bool KindOfText(std::string_view trimmed, Kind& out);
// The row picture: 4, 5, 6, 2 or 7.
int KindPicture(Kind k);

struct RowSource; // a file's bytes, shared by the rows found in them

// A result row. The searches' rows keep their record's place in the file's
// bytes (held, shared, for as long as a row needs them) and make their texts
// only when asked, so a search listing many rows stays quick.
class Row {
public:
    Row() = default;
    // A row of given texts.
    Row(Kind kind, std::string description, int recNum, std::string filename);

    Kind kind = Kind::ScheduledItem;
    int recNum = 0;
    std::string description() const; // Windows-1252
    // A schedule file's full path, a To-Do or note record's date key, the
    // contact file's path, or "" for a Deskslip.
    std::string filename() const;

    // Equal kinds, record numbers and texts.
    friend bool operator==(const Row& a, const Row& b);

private:
    friend struct RowMaker;
    std::shared_ptr<const RowSource> src_;
    std::size_t at_ = 0;     // where the record starts in the bytes
    std::uint8_t entry_ = 0; // a To-Do row's entry, from 0
};

struct Unreadable {
    std::string path;
    std::string why;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
};

struct Outcome {
    std::vector<Row> rows;
    std::int64_t searched = 0;          // fields and items looked at
    std::vector<Unreadable> unreadable; // not searched
    std::vector<std::string> partial;   // searched up to their last whole record
};

// What became of a data file the search could not read (for the user's note).
inline constexpr const char* kNotSearched = "not searched";

struct KeptFiles;
std::shared_ptr<KeptFiles> NewKeptFiles();

// Where the searches look: the program folder, and the names of the data
// files taken when the search window loaded (every ordinary file of \data,
// in name order); a file made later is not searched.
struct Sources {
    fs::path programFolder;
    std::vector<std::string> dataFiles;
    // The bytes rows of earlier searches still hold, by file: a row whose
    // record is unchanged shares them. Copies of Sources share it; one
    // thread searches at a time.
    std::shared_ptr<KeptFiles> kept = NewKeptFiles();
};
std::vector<std::string> ListDataFiles(const fs::path& dataFolder);

// The reserved schedule names no search looks into.
bool IsReservedScheduleName(std::string_view name);

void SearchToDo(const Sources& src, const Needle& needle, Outcome& out);
void SearchSchedule(const Sources& src, const Needle& needle, Outcome& out);
void SearchContacts(const Sources& src, const Needle& needle, Outcome& out);
void SearchNotes(const Sources& src, const Needle& needle, Outcome& out);
void SearchDeskslips(const Sources& src, const Needle& needle, Outcome& out);

// One search of an area: "All Areas" runs To-Do, schedule, contacts, notes
// and Deskslips in this order. The needle must not be empty.
Outcome Search(int area, const Sources& src, const Needle& needle);

// The window's search: Search, its rows sorted by the column (SortRows).
Outcome SearchSorted(int area, const Sources& src, const Needle& needle, int column);

// Whether a scheduled item's, a contact's or a Deskslip's row would still be
// found as it stands: its record still holds the text and gives the same row.
// Record numbers shift when an earlier record goes, so a row is checked
// before it is opened. To-Do and note rows open a date and are always true.
bool StillFound(const Sources& src, const Row& row, const Needle& needle);

// The list's columns: "Item Type", "Description", "recNum", "filename".
inline constexpr int kColumnCount = 4;
// A row's text in a column (recNum in decimal without spaces).
std::string ColumnText(const Row& row, int column);
// Ascending by the column's text, letters compared without regard to case;
// rows of equal text keep the order the searches found them in.
void SortRows(std::vector<Row>& rows, int column);

// The search text: Text1's content with leading and trailing spaces removed.
std::string SearchTextOf(std::string_view typed);

} // namespace kd::search
