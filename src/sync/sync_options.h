#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <string>
#include <string_view>
#include <vector>

// What the Sync tab keeps beside the setup: how often the running program
// syncs, the collections chosen, and the last result. \config\kdsyncopts.txt:
//   KESTRELDAY-SYNC-OPTIONS 1
//   every <minutes, 0 for never>
//   C <collection URL>          (one line each)
//   last <the last result text> (at most one)
// Fields separated by a tab, LF-ended; no field holds a tab, CR or LF.
namespace kd::sync {

struct SyncOptions {
    int everyMinutes = 0;
    std::vector<std::string> collections;
    std::string lastResult;
    bool operator==(const SyncOptions&) const = default;
};

inline constexpr int kMaxSyncMinutes = 1440;

std::string EncodeSyncOptions(const SyncOptions& options);
// Strict: any other line refuses the file.
bool DecodeSyncOptions(std::string_view bytes, SyncOptions& out);

fs::path SyncOptionsPath(const fs::path& programFolder);
// No file: the defaults. A damaged file fails.
Status LoadSyncOptions(const fs::path& programFolder, SyncOptions& out);
// Written whole through a scratch file.
Status SaveSyncOptions(const fs::path& programFolder, const SyncOptions& options);

} // namespace kd::sync
