// The module's one entry: the sync's operations as the program's loader
// calls them.
#include "sync/sync_module.h"

extern "C" __attribute__((visibility("default"))) const kd::SyncModule* kd_sync_module() {
    static const kd::SyncModule m{
        &kd::RunSyncCommandLine,
        &kd::DiscoverSyncCollections,
        &kd::InstallProgramSync,
        &kd::RestartPeriodicSync,
        &kd::SyncNow,
        &kd::SetSyncPassword,
        &kd::WatchSyncs,
        &kd::UnwatchSyncs,
        &kd::LoadSyncSettings,
        &kd::SaveSyncSettings,
        &kd::IsAllowedSyncAddress,
        &kd::SyncSecretKey,
        &kd::StoreSecret,
        &kd::ReadSecret,
    };
    return &m;
}
