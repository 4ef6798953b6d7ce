#pragma once

#include "exchange/import_report.h"
#include "store/dates.h"
#include "store/file_batch.h"
#include "store/schedule_item.h"
#include "store/status.h"
#include "store/storage.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The schedule, the To-Do lists and the daily notes to and from iCalendar
// files, through libical.
namespace kd::exchange {

struct ExportRange {
    std::optional<Date> from, to; // dated entries outside are left out
    bool holds(const Date& d) const;
};

// Where an exported entry's record is: the file, the record (from 1) and, for
// a To-Do entry, its slot (from 1; 0 for the other kinds).
struct EntrySource {
    fs::path file;
    int record = 0, slot = 0;
};

struct CalendarExport {
    std::string bytes;
    int events = 0, todos = 0, notes = 0;
    std::vector<EntrySource> sources; // one per entry, in the order written
};

// The calendar of a program folder: every dated item as a VEVENT at its
// local time, 30 minutes long, "Today's Events" as all-day events,
// the recurring items with their weekly or daily rule, each To-Do entry as a
// VTODO and each note as a VJOURNAL. stampUtc is the DTSTAMP
// ("YYYYMMDDTHHMMSSZ"). zone, an Olson name: the timed events in that zone
// (its VTIMEZONE first, UTC written with Z; a zone libical does not know
// stays floating). Fails on a file of the folder that cannot be read.
Status ExportCalendar(const fs::path& programFolder, const ExportRange& range,
                      const std::string& stampUtc, CalendarExport& out,
                      const std::string& zone = {});
// As ExportCalendar, each piece of the file handed to write as it is made
// (out.bytes stays empty, and out.sources too unless sources is out.sources),
// so the calendar is never held whole. The first failure of write is returned.
Status ExportCalendarTo(const fs::path& programFolder, const ExportRange& range,
                        const std::string& stampUtc,
                        const std::function<Status(std::string_view)>& write, CalendarExport& out,
                        const std::string& zone = {}, std::vector<EntrySource>* sources = nullptr);
// The files ExportCalendar reads, in the order it reads them (some may not
// exist).
std::vector<fs::path> CalendarSourceFiles(const fs::path& programFolder);

// What an import will write, prepared in memory and checked in full.
struct ImportPlan {
    FileBatch batch;
    ImportReport report;
    // The schedule records of each file of the batch, counted by what they
    // hold, so that importing into one plan again and again (a sync, entry
    // by entry) does not count a file anew each time.
    std::map<fs::path, std::map<std::string, int>> stored;
};

// Reads an iCalendar file into the changes of the program folder's files.
// localZone is an Olson name ("Europe/Berlin"); times in other zones are
// converted to it. Fails, with the reason in error and nothing planned, on a
// file that is no well-formed iCalendar or holds a date the store cannot.
bool PrepareCalendarImport(const fs::path& programFolder, std::string_view bytes,
                           const std::string& localZone, ImportPlan& plan, std::string& error);

// As PrepareCalendarImport, but into plan's batch as it stands: files loaded
// and changed before (the sync's removals) are planned on as changed. On a
// failure the plan is to be dropped.
bool PrepareCalendarImportInto(const fs::path& programFolder, std::string_view bytes,
                               const std::string& localZone, ImportPlan& plan, std::string& error);

// What the first VEVENT of a resource gives a schedule record, its times in
// localZone (a sound named by its file alone left as the alarm's default);
// false when it gives none.
bool ReadEventRecord(std::string_view resource, const std::string& localZone, ScheduleItem& out);

// What the first VTODO of a resource gives a To-Do entry, its date in
// localZone; false when it gives none.
struct TodoRecord {
    Date date;
    std::string text; // as the entry stores it
    bool done = false;
    int position = 0; // the slot it names, 0 for none
};
bool ReadTodoRecord(std::string_view resource, const std::string& localZone, TodoRecord& out);

// The start of the server's first VEVENT moved to where the first VEVENT of
// ours starts (keepDate: only to its time of day, the server's date kept),
// written as the server writes it (in its TZID, UTC, floating or a date),
// and its DTEND moved by as much, so that the event keeps its length: the
// new values of DTSTART and DTEND (empty when it has none, a DURATION then
// standing as it is). False when one starts on a date and the other at a
// time, or a time's zone is unknown.
bool MovedEventTimes(std::string_view server, std::string_view ours, const std::string& localZone,
                     bool keepDate, std::string& start, std::string& end);

// A local time of localZone as UTC, in the DTSTAMP form.
std::string UtcStamp(const DateTime& local, const std::string& localZone);

// The most entries (events, to-dos, notes) one file may hold.
inline constexpr int kMaxCalendarEntries = 50000;
// The years the program's windows offer and the store's date keys hold.
inline constexpr int kFirstYear = 1900, kLastYear = 2099;

} // namespace kd::exchange
