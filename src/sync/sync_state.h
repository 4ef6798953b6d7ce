#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the sync knew of each record at the end of the last sync. The
// program's records have no identities of their own (they are positions), so
// a record is known by the digest of its bytes as last synced.
namespace kd::sync {

struct SyncEntry {
    std::string collection;   // the collection's URL
    std::string uid;          // the UID on the server
    std::string key;          // the mapping's UID of the local record then
    std::string href;         // the resource's path on the server
    std::string etag;         // its ETag then
    std::uint64_t digest = 0; // of the local record then
    bool operator==(const SyncEntry&) const = default;
};

struct SyncToken {
    std::string collection, token; // RFC 6578 sync-token
    bool operator==(const SyncToken&) const = default;
};

// A server's resource the folder cannot hold (a rule the schedule files
// have no form for, a card without a name), as of its ETag: not fetched
// again until that changes.
struct SyncSkip {
    std::string collection, href, etag;
    bool operator==(const SyncSkip&) const = default;
};

// The local book an address book syncs with: the collection's URL is its
// identity, so a rename on the server is told from a new address book.
struct SyncBook {
    std::string collection, book; // book in UTF-8
    bool operator==(const SyncBook&) const = default;
};

struct SyncState {
    std::vector<SyncToken> tokens;
    std::vector<SyncEntry> entries;
    std::vector<SyncSkip> skipped;
    std::vector<SyncBook> books;
    bool operator==(const SyncState&) const = default;
};

// The file's lines, UTF-8, LF-ended, fields separated by a tab, a backslash,
// tab, CR or LF within a field written as \\, \t, \r, \n:
//   KESTRELDAY-SYNC 2
//   T <collection> <token>
//   E <collection> <uid> <key> <href> <etag> <digest: 16 lowercase hex digits>
//   S <collection> <href> <etag>
//   B <collection> <book>
// A file of version 1 (written before S and B lines existed) holds T and E
// lines only, and is read as well.
std::string EncodeSyncState(const SyncState& state);
// Strict: any other line, field count, escape or digest refuses the file.
bool DecodeSyncState(std::string_view bytes, SyncState& out, std::string& error);

// One collection's part of a state.
struct CollectionState {
    std::vector<SyncEntry> entries;
    std::vector<SyncSkip> skipped;
    std::string token; // empty: none
    std::string book;  // empty: no book bound (calendars, or not synced yet)
    bool operator==(const CollectionState&) const = default;
};
CollectionState StateOf(const SyncState& state, const std::string& collection);
// The state with the collection's lines replaced by part's (the others kept
// in their order).
void ReplaceCollection(SyncState& state, const std::string& collection,
                       const CollectionState& part);

// state with the collection's part replaced, saved; nothing is written when
// part is what was read (an idle sync), as the file holds every collection.
Status SaveCollectionState(const fs::path& programFolder, SyncState& state,
                           const CollectionState& before, const std::string& collection,
                           const CollectionState& part);

// \config\kdsync.txt of the program folder.
fs::path SyncStatePath(const fs::path& programFolder);
// No file is an empty state (the first sync); a file that cannot be read or
// decoded fails, so a sync never starts from a state it guessed.
Status LoadSyncState(const fs::path& programFolder, SyncState& out);
// Written whole through a scratch file: the old state or the new one.
Status SaveSyncState(const fs::path& programFolder, const SyncState& state);

// The largest state file read (a line per record of a large folder).
inline constexpr std::uint64_t kMaxSyncStateBytes = 64u << 20;

// Where and as whom the folder syncs: \config\kdsyncsetup.txt, the lines
//   KESTRELDAY-SYNC-SETUP 1
//   <server address> <user name>
// escaped as the state file. The password is never in it.
struct SyncSetup {
    std::string url, user;
    bool operator==(const SyncSetup&) const = default;
};
fs::path SyncSetupPath(const fs::path& programFolder);
// No file: an empty setup. A damaged file fails.
Status LoadSyncSetup(const fs::path& programFolder, SyncSetup& out);
Status SaveSyncSetup(const fs::path& programFolder, const SyncSetup& setup);

// 64-bit FNV-1a: a record's digest. Not a protection against anyone, only a
// way to tell an unchanged record from a changed one.
std::uint64_t RecordDigest(std::string_view bytes);

} // namespace kd::sync
