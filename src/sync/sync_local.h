#pragma once

#include "exchange/calendar_exchange.h"
#include "store/file_batch.h"
#include "store/status.h"
#include "sync/sync_plan.h"

#include <string>
#include <string_view>
#include <vector>

// The program folder's side of a calendar sync, Qt-free: its entries as the
// exchange's mapping writes them, one iCalendar component each, and the
// removal of entries from the record files when the server deleted or
// replaced them.
namespace kd::sync {

struct LocalCalendar {
    std::vector<LocalEntry> entries;     // key: the mapping's UID; digest: of the component
    std::vector<std::string> components; // "BEGIN:VEVENT ... END:VEVENT\r\n"
    std::vector<std::string> kinds;      // "VEVENT", "VTODO", "VJOURNAL"
    std::vector<exchange::EntrySource> sources;
    std::uint64_t files = 0; // digest of the names and bytes of the files read
    std::string timezone;    // the VTIMEZONE timed entries name (empty: floating or UTC)
};

// Every entry of the folder whose kind is in kinds, timed ones in zone (an
// Olson name; empty: floating).
Status ReadLocalCalendar(const fs::path& programFolder, const std::vector<std::string>& kinds,
                         const std::string& stampUtc, LocalCalendar& out,
                         const std::string& zone = {});
// Whether the folder's calendar files still hold what local was read from
// (then a read now would give the same entries), without mapping them again.
Status SameLocalCalendar(const fs::path& programFolder, const LocalCalendar& local, bool& same);

// The top-level components of an iCalendar object (VTIMEZONE included),
// each with its lines as they stand; empty for text that is not one.
std::vector<std::string> SplitComponents(std::string_view ics);
// "VEVENT" of "BEGIN:VEVENT..."; the UID (unfolded); empty when missing.
std::string ComponentKind(std::string_view component);
std::string ComponentUid(std::string_view component);
// The digest of a component as it means, not as it is written: unfolded,
// without DTSTAMP, LAST-MODIFIED, CREATED and SEQUENCE (which exports and
// servers renew), its properties and sub-components in sorted order, so the
// server's copy of what was sent has the digest of the local record.
std::uint64_t ComponentDigest(std::string_view component);
// The component with "CONFLICT -- " before its SUMMARY and DESCRIPTION and
// another UID, to be kept beside the local version.
std::string MarkConflict(std::string_view component);
// The server's resource with the edit of our entry (ours: a resource of one
// event or To-Do): for each field the record maps whose value differs from
// what the server's entry gives it (an event's start, rule, text, category,
// completion and alarms; a To-Do's text, done mark and slot), the server's
// lines of it replaced by ours, in its line ends; every other line (UID,
// location, attendees, priority, its time zones, X- properties, an unchanged
// alarm) byte for byte. A moved start stays in the event's own zone and
// keeps its length; a new text keeps the server's description where the
// mapping reads the same text with it. A resource that is not one entry of
// ours' kind, or one the mapping cannot read, gives ours as it is.
std::string PatchServerEntry(std::string_view server, std::string_view ours,
                             const std::string& zone);

// What pairs an entry edited here with the server's version it edits, tried
// in turn, each one unambiguous match: an event's date and time, then its
// text; a To-Do's date and slot, then its date (its text is what changed).
// Empty for a resource the mapping cannot read.
std::vector<std::string> PairingKeys(std::string_view resource, const std::string& zone);

// A resource of one component, for a PUT, with the time zone it names.
std::string CalendarResource(std::string_view component, std::string_view timezone = {});
// The resource's name in a collection: the UID, with every byte outside
// A-Z a-z 0-9 . _ - written %XX, and ".ics".
std::string ResourceName(std::string_view uid);

struct Removal {
    exchange::EntrySource source;
    std::string kind; // as in LocalCalendar::kinds
};

// A local time as the UTC DTSTAMP of what is sent.
std::string UtcStampOf(const DateTime& local, const std::string& zone);

// Takes the entries out of the batch's copies of their files: schedule
// records removed, To-Do slots and notes emptied. Sources refer to the files
// as read before any change of this batch.
Status RemoveEntries(FileBatch& batch, std::vector<Removal> gone);

} // namespace kd::sync
