#pragma once

#include "store/storage.h"
#include "sync/calendar_sync.h"
#include "sync/dav_client.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Two-way sync of the contact file with CardDAV address books: one address
// book per book name, matched by the address book's display name.
//
// One book is synced as the calendar is: the local contacts and the state
// read, the server's changes listed and every new or changed card fetched
// and checked; then one FileBatch write of the contact file (the server's
// additions, updates, deletions and conflict copies), which is refused when
// the file changed since it was read; then the conditional pushes; last the
// state.
namespace kd::sync {

class ContactSync {
public:
    ContactSync(DavClient& client, fs::path programFolder);
    // One book with one address book; renamedFrom: the book's name here
    // until now, when the server renamed the address book (its contacts then
    // move to book in the same write as the sync's other changes).
    void run(const DavCollection& addressBook, const std::string& book,
             std::function<void(SyncReport)> done, const std::string& renamedFrom = "");
    // Every book: the address books found (a discover's answer) matched to
    // the local books, by the book each synced with before (which follows a
    // rename on the server), else by name; an address book made under home
    // for a local book the server lacks, a local book for an address book
    // the folder lacks. done receives the reports added up.
    void runAll(const std::vector<DavCollection>& found, const std::string& home,
                std::function<void(SyncReport)> done);

private:
    struct Run;
    struct All;
    void apply(std::shared_ptr<Run> r);
    static void plan(const std::shared_ptr<Run>& r); // in a worker: nothing of this object
    void write(std::shared_ptr<Run> r);
    void push(std::shared_ptr<Run> r, std::size_t next);
    void finish(std::shared_ptr<Run> r);
    void next(std::shared_ptr<All> a);

    DavClient& client_;
    fs::path folder_;
};

} // namespace kd::sync
