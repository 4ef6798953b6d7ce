#pragma once

#include "platform/secret_store.h"
#include "sync/sync_entry.h"

// The sync as a module (libkestrelday_sync.so, with Qt Network, the secret
// store and libical): what the program's loader (sync_loader.cpp) calls.
namespace kd {

struct SyncModule {
    decltype(&RunSyncCommandLine) runSyncCommandLine;
    decltype(&DiscoverSyncCollections) discoverSyncCollections;
    decltype(&InstallProgramSync) installProgramSync;
    decltype(&RestartPeriodicSync) restartPeriodicSync;
    decltype(&SyncNow) syncNow;
    decltype(&SetSyncPassword) setSyncPassword;
    decltype(&WatchSyncs) watchSyncs;
    decltype(&UnwatchSyncs) unwatchSyncs;
    decltype(&LoadSyncSettings) loadSyncSettings;
    decltype(&SaveSyncSettings) saveSyncSettings;
    decltype(&IsAllowedSyncAddress) isAllowedSyncAddress;
    decltype(&SyncSecretKey) syncSecretKey;
    decltype(&StoreSecret) storeSecret;
    decltype(&ReadSecret) readSecret;
};

inline constexpr const char* kSyncModule = "kestrelday_sync";
inline constexpr const char* kSyncModuleEntry = "kd_sync_module";

} // namespace kd
