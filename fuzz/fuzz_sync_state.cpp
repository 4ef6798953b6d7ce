// \config\kdsync.txt: the sync state read, and what was read written and
// read back unchanged.
#include "memory_storage.h"
#include "sync/sync_state.h"

#include <cstdlib>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(sync::SyncStatePath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    sync::SyncState state;
    if (!sync::LoadSyncState(fuzz::kFolder, state)) return 0;
    if (!sync::SaveSyncState(fuzz::kFolder, state)) std::abort();
    sync::SyncState again;
    if (!sync::LoadSyncState(fuzz::kFolder, again) || !(again == state)) std::abort();
    return 0;
}
