// \config\gcon.vqc: the start-up screen and backup settings.
#include "memory_storage.h"
#include "store/global_config.h"

using namespace kd;

// Puts the input in place as the global config file, then writes back whatever was read from it,
// ignoring the outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(GlobalConfigPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    (void)WriteGlobalConfig(fuzz::kFolder, ReadGlobalConfig(fuzz::kFolder));
    return 0;
}
