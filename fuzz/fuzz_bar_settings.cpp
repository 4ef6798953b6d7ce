// \config\tbar.vqc: the tool bar's place, size and switches.
#include "memory_storage.h"
#include "store/bar_settings.h"

using namespace kd;

// Puts the input in place as the bar settings file, reads it, looks up the arrangement it gives
// and writes the settings back, accepting any result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(BarSettingsPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    const BarSettings s = ReadBarSettings(fuzz::kFolder);
    (void)FindArrangement(s.Arrangement);
    (void)WriteBarSettings(fuzz::kFolder, s);
    return 0;
}
