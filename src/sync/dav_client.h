#pragma once

#include "sync/http_transport.h"
#include "sync/multistatus.h"
#include "sync/sync_plan.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// CalDAV (RFC 4791) and CardDAV (RFC 6352) over an HttpTransport: discovery,
// listing by ETag, sync-collection (RFC 6578), conditional writes. Every call
// answers through its callback, later, never inside the call.
namespace kd::sync {

struct DavResult {
    bool ok = false;
    int status = 0;    // the HTTP status, 0 without an answer
    std::string error; // plain words when not ok
};

struct DavCollection {
    std::string url, name;
    bool calendar = false, addressBook = false;
    std::vector<std::string> comps; // VEVENT, VTODO, VJOURNAL a calendar takes
    bool syncCollection = false;    // offers the sync-collection report
};

struct DavChanges {
    std::vector<RemoteEntry> changed; // href and ETag
    std::vector<std::string> removed; // hrefs
    std::string token;
    bool tokenRefused = false; // the server forgot the token: list in full
};

class DavClient {
public:
    DavClient(HttpTransport& transport, std::string user, std::string password);

    // From a server address to its calendars and address books: the
    // .well-known addresses, the current-user-principal, the home sets.
    void discover(const std::string& serverUrl,
                  std::function<void(DavResult, std::vector<DavCollection>)> done);
    // Every member of a collection with its ETag (PROPFIND, depth 1).
    void list(const std::string& collectionUrl,
              std::function<void(DavResult, std::vector<RemoteEntry>)> done);
    // What changed since token ("" for everything).
    void syncCollection(const std::string& collectionUrl, const std::string& token,
                        std::function<void(DavResult, DavChanges)> done);
    void get(const std::string& url,
             std::function<void(DavResult, std::string body, std::string etag)> done);
    // ifMatch empty: create only (If-None-Match: *), else replace only that
    // version (If-Match). A change made elsewhere meanwhile gives 412.
    void put(const std::string& url, const std::string& body, const std::string& contentType,
             const std::string& ifMatch, std::function<void(DavResult, std::string etag)> done);
    void remove(const std::string& url, const std::string& ifMatch,
                std::function<void(DavResult)> done);
    // A new calendar (MKCALENDAR) or address book (extended MKCOL, RFC 5689).
    void makeCollection(const std::string& url, bool calendar, const std::string& name,
                        std::function<void(DavResult)> done);

    // A new calendar taking those components (none named: what the server
    // gives a calendar by default).
    void makeCalendar(const std::string& url, const std::string& name,
                      const std::vector<std::string>& comps, std::function<void(DavResult)> done);

    // The addressbook-home-set of the last discover: where new books go.
    const std::vector<std::string>& addressBookHomes() const { return addressBookHomes_; }
    // The calendar-home-set of the last discover: where a new calendar goes.
    const std::vector<std::string>& calendarHomes() const { return calendarHomes_; }

    // Members the server listed that no sync takes up, counted since the
    // client was made: hrefs outside the collection listed (another server,
    // a path above or beside it), and resources without an ETag.
    int foreignHrefs() const { return foreignHrefs_; }
    int withoutETag() const { return withoutETag_; }

    // No request starts after this instant: one sync ends in bounded time
    // however its server answers (each exchange has its own deadline too).
    void setDeadline(std::chrono::steady_clock::time_point end) { deadline_ = end; }

    // The sync's work on what the server sent (reading an answer, checking
    // a resource, planning the local changes) runs in a worker, so that the
    // program's alarms and windows keep going: work there, then then here,
    // ok, or not with the reason once the step's time limit or the sync's
    // deadline passed first (work's end is then ignored). work shares with
    // this thread only what is left alone until then.
    void inWorker(const std::string& what, std::function<void()> work,
                  std::function<void(DavResult)> then);
    void setStepLimit(std::chrono::milliseconds limit) { stepLimit_ = limit; }

    // href (a path, or a full address) against the address it came from.
    static std::string Resolve(const std::string& base, const std::string& href);
    // Whether url (resolved) names a member of the collection at collectionUrl:
    // the same scheme, host and port, a path below the collection's once
    // percent escapes are decoded, and no "." or ".." segment.
    static bool IsInside(const std::string& collectionUrl, const std::string& url);
    // The same scheme, host and port (the default port of the scheme filled in).
    static bool SameOrigin(const std::string& a, const std::string& b);

private:
    struct Discovery;
    void request(HttpRequest req, std::function<void(HttpResponse)> done, int redirects = 0);
    // digest, when given, runs in the worker on the answer once it is read.
    void propfind(const std::string& url, int depth, const std::string& body,
                  std::function<void(DavResult, Multistatus, std::string url)> done,
                  std::function<void(const Multistatus&)> digest = {});
    // A multistatus answer read (and digested) in a worker.
    void readMultistatus(HttpResponse r, std::function<void(const Multistatus&)> digest,
                         std::function<void(DavResult, Multistatus)> then);
    void findPrincipal(std::shared_ptr<Discovery> d, std::vector<std::string> tries);
    void findHomes(std::shared_ptr<Discovery> d);
    void listHomes(std::shared_ptr<Discovery> d);

    // A member href of collection from, or nothing when it lies outside it.
    static std::optional<std::string> memberPath(const std::string& from, const std::string& href);

    HttpTransport& transport_;
    std::string authorization_;
    // Where the credentials may go: the first address asked (the setup's).
    std::string origin_;
    std::vector<std::string> addressBookHomes_, calendarHomes_;
    int foreignHrefs_ = 0, withoutETag_ = 0;
    std::chrono::steady_clock::time_point deadline_ =
        std::chrono::steady_clock::now() + std::chrono::hours(1);
    std::chrono::milliseconds stepLimit_ = std::chrono::seconds(30);
};

// What a status means to the user, in plain words.
std::string DescribeStatus(int status);

} // namespace kd::sync
