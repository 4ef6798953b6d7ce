#pragma once

#include "sync/sync_state.h"

#include <cstdint>
#include <string>
#include <vector>

// What a sync of one collection does, worked out from the local records, the
// state of the last sync and the server's listing. Qt-free and without I/O.
//
// Local side: a record whose digest is in the state is unchanged. A state
// entry whose digest is gone was edited when a record carries its key (the
// mapping's UID, which leaves out what an edit of completion or alarm
// changes), else deleted; a record with a digest the state does not know and
// no such key is new. Server side: an href with the state's ETag is
// unchanged, another ETag changed, a missing href deleted, an unknown one new.
namespace kd::sync {

struct LocalEntry {
    std::string key;          // the mapping's UID
    std::uint64_t digest = 0; // of the record's bytes
};

struct RemoteEntry {
    std::string href, etag;
    // Filled in for the resources fetched (new or changed ones): the UID in
    // the body and the digest of the local record it maps to.
    std::string uid;
    std::uint64_t digest = 0;
};

enum class Action {
    PushCreate, // PUT If-None-Match: * (local)
    PushUpdate, // PUT If-Match: state's ETag (local, state)
    PushDelete, // DELETE If-Match: state's ETag (state)
    PullCreate, // add the server's version (remote; state when it restores one)
    PullUpdate, // replace the local record of the state's digest (state, remote)
    PullDelete, // remove the local record of the state's digest (state)
    // Both sides changed: the local record stays and goes to the server over
    // the server's ETag; the server's version is added beside it, marked
    // (local, state or -1 when both were new, remote).
    Conflict,
    Adopt,  // both sides hold the same: record it (local, remote)
    Forget, // gone on both sides (state)
};

struct Step {
    Action action;
    int local = -1, state = -1, remote = -1; // indexes into the inputs
    bool operator==(const Step&) const = default;
};

// Every local and remote entry and every state entry appears in exactly one
// step, or none when nothing changed for it. Entries of state must be of the
// collection listed; duplicates in local (equal records) count one each.
std::vector<Step> PlanSync(const std::vector<LocalEntry>& local,
                           const std::vector<SyncEntry>& state,
                           const std::vector<RemoteEntry>& remote);

// The state entries no step is about: unchanged on both sides.
std::vector<SyncEntry> Untouched(const std::vector<SyncEntry>& state,
                                 const std::vector<Step>& steps);

// "CONFLICT -- " put before the text of the server's version kept beside the
// local one.
inline constexpr const char* kConflictMark = "CONFLICT -- ";

} // namespace kd::sync
