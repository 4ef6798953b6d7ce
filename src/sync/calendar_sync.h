#pragma once

#include "store/storage.h"
#include "sync/dav_client.h"
#include "sync/sync_state.h"

#include <functional>
#include <string>

// One sync of the program folder's calendar (schedule items, To-Do entries,
// daily notes, as far as the collection takes them) with one CalDAV
// collection. Asynchronous: done is called once, later.
//
// Order: the local entries and the state are read, the server listed (its
// changes since the last sync-token where the collection offers
// sync-collection, else every member's ETag) and
// every new or changed resource fetched and checked; only then are the
// local changes (the server's additions, updates, deletions and conflict
// copies) planned and written together through a FileBatch; then the local
// changes go to the server one by one, each conditional; last the state is
// written. A failure before the local write changes nothing; a failure
// after it leaves state entries that make the next sync finish the work.
namespace kd::sync {

struct SyncReport {
    bool ok = false;
    std::string error; // in plain words
    int sent = 0, received = 0, deletedHere = 0, deletedThere = 0, conflicts = 0, refused = 0;
    int skipped = 0; // server entries the program cannot store
    int renamed = 0; // address books renamed on the server, their books here with them
    // Listed by the server, left alone: outside the collection, without an ETag.
    int outside = 0, withoutETag = 0;
    std::string summary() const;
};

// What the answer to one of a sync's conditional writes means, counted into
// report: Written (a delete the server no longer had counts), Refused (changed
// on the server meanwhile: the entry stays as it was for the next sync), or
// Stop (the sync ends with the answer's error).
enum class WriteAnswer { Written, Refused, Stop };
WriteAnswer CountWriteAnswer(const DavResult& res, bool deleting, SyncReport& report);

// The calendar a sync uses, from what the last discover of client found:
// the first of the ones ticked in the Sync tab (chosen; ticked, but none of
// them a calendar: none); none ticked, the one the set-up address names, else
// the first that takes events. A server with none gets one, made in the
// calendar home (named "Kestrelday", for events and to-dos). A set-up address
// inside a calendar home that names nothing found is an error, as is a
// refusal. Answers later, once.
struct CalendarChoice {
    std::string error;      // in plain words; empty when all went well
    bool any = false;       // a calendar to sync
    DavCollection calendar; // that calendar
    std::string made;       // what the user is told of a calendar made
};
void ChooseCalendar(DavClient& client, const std::vector<DavCollection>& found,
                    const std::string& setupUrl, const std::vector<std::string>& chosen,
                    std::function<void(CalendarChoice)> done);
inline constexpr const char* kMadeCalendarName = "Kestrelday";

class CalendarSync {
public:
    // zone: the system's Olson name; stampUtc: DTSTAMP of what is sent.
    CalendarSync(DavClient& client, fs::path programFolder, std::string zone, std::string stampUtc);
    void run(const DavCollection& collection, std::function<void(SyncReport)> done);
    // For windows holding typed text: before runs right before the folder is
    // read again for the local write, after once that write changed files,
    // both within one call so that nothing typed in between is lost.
    void setLocalWriteHooks(std::function<void()> before, std::function<void()> after);

private:
    struct Run;
    void pairEdits(std::shared_ptr<Run> r);
    void fetchVanished(std::shared_ptr<Run> r, std::size_t next);
    void apply(std::shared_ptr<Run> r);
    // In a worker: nothing of this object, the folder only read.
    static void plan(const std::shared_ptr<Run>& r, const fs::path& folder,
                     const std::string& zone);
    void write(std::shared_ptr<Run> r);
    void push(std::shared_ptr<Run> r, std::size_t next);
    void finish(std::shared_ptr<Run> r);
    void save(std::shared_ptr<Run> r, const CollectionState& part);

    DavClient& client_;
    fs::path folder_;
    std::string zone_, stamp_;
    std::function<void()> beforeWrite_, afterWrite_;
};

} // namespace kd::sync
