// \data\temp.vqd left by a crash: put back at start-up, never naming a file
// its tag does not make.
#include "memory_storage.h"
#include "store/held_item.h"
#include "store/schedule_store.h"

#include <cstdlib>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(HeldItemPath(fuzz::kFolder), std::string(reinterpret_cast<const char*>(data), size));
    (void)HeldItem(fuzz::kFolder);
    (void)PutBackHeldItem(fuzz::kFolder);
    for (const DirEntry& e : files.list(fuzz::kFolder / "data")) {
        const bool month = e.name.size() == 14 && e.name.rfind("dsch", 0) == 0;
        if (!month && e.name != "dschEVERYDAY.vqd" && e.name.rfind("temp-kept", 0) != 0)
            std::abort(); // a file named by the held bytes
    }
    return 0;
}
