// \config\schcfg.vqc: the schedule window's slots.
#include "memory_storage.h"
#include "store/schedule_settings.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    // The file has to be in place before ReadScheduleSettings runs, since that call is given just
    // the folder and no bytes.
    files.put(ScheduleSettingsPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    const ScheduleSettings s = ReadScheduleSettings(fuzz::kFolder);
    (void)s.textSize();
    (void)s.widthDivisor();
    return 0;
}
