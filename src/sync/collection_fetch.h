#pragma once

#include "sync/dav_client.h"
#include "sync/sync_state.h"

#include <functional>
#include <string>
#include <vector>

// The server's side of one collection's sync, the same for a calendar and an
// address book: what changed since the state (sync-collection with the
// stored token where the collection offers it, everything again when the
// server refused the token, else every member's ETag), and every new or
// changed resource fetched and checked. A resource remembered as one the
// folder cannot hold is fetched again only once its ETag changed.
namespace kd::sync {

struct FetchedSide {
    // The collection's resources now, less the remembered ones still
    // unchanged; uid and digest filled in for the fetched ones.
    std::vector<RemoteEntry> remote;
    std::vector<std::string> bodies;    // by remote index; empty when not fetched
    std::vector<SyncSkip> stillSkipped; // remembered, unchanged, not fetched
    std::string newToken;               // the server's token now (sync-collection only)
    bool dropToken = false;             // the server refused the stored token
    // Members listed that the sync leaves alone: hrefs outside the
    // collection, resources without an ETag.
    int outside = 0, withoutETag = 0;

    // The collection's part of the state after the sync: its entries, the
    // resources newly skipped and the remembered ones still unchanged, and
    // the token (the new one once the sync went well, none when the server
    // refused the old one, else the old one); the book as before.
    CollectionState after(const CollectionState& before, std::vector<SyncEntry> entries,
                          std::vector<SyncSkip> skipped, bool syncOk) const;
};

// Reads what the server sent for remote[index]: fills in entry's uid and
// digest, or gives false and why. Called in a worker (DavClient::inWorker),
// one resource at a time.
using CheckFetched = std::function<bool(std::size_t index, const std::string& body,
                                        RemoteEntry& entry, std::string& why)>;

// Answers later, once: an error in plain words (empty when all was read and
// checked) and the server's side. check is called for each fetched body.
void FetchCollection(DavClient& client, const DavCollection& collection,
                     const CollectionState& known, CheckFetched check,
                     std::function<void(std::string error, FetchedSide side)> done);

// The end of a sync that wrote to the server: the changes since the fetch's
// token are asked for again, and when they are the sync's own writes alone
// (each changed href with the ETag part holds, each removed one gone from
// part) part takes the token of that answer, which covers those writes;
// otherwise part keeps its token and the next sync sees the changes again.
// A server that keeps no tokens, or a token refused meanwhile, leaves part as
// it is. Answers later, once.
void CoverOwnWrites(DavClient& client, const DavCollection& collection, CollectionState part,
                    std::function<void(CollectionState)> done);

// The server's version a push of step writes over, so that it keeps what the
// record does not map: none for a new resource, the fetched body (by remote
// index) for a conflict, else the resource at url read now (none once gone).
// A read that went wrong calls failed with its error instead of use.
void WithServerVersion(DavClient& client, const std::string& url, const Step& step,
                       const std::vector<std::string>& bodies,
                       std::function<void(const std::string& server)> use,
                       std::function<void(const std::string& error)> failed);

} // namespace kd::sync
