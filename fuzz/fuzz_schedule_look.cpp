// \config\schcfg2.vqc: colours, font and stationery, read and written back.
#include "memory_storage.h"
#include "store/schedule_settings.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    // Planted before the read, because the reader is handed the folder and not the bytes.
    files.put(ScheduleLookPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    // The same record goes to WriteLookFont below, so the write starts from whatever the random
    // bytes gave.
    const ScheduleLookRecord look = ReadScheduleLookOrEmpty(fuzz::kFolder);
    (void)look.fontName();
    (void)PlainStationeryName(look.stationeryName());
    (void)StationeryPath(fuzz::kFolder, look.stationeryName());
    (void)WriteLookFont(fuzz::kFolder, "Arial", look);
    return 0;
}
