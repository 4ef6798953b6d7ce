// \config\glob.vqc: the hours mask read and written back.
#include "memory_storage.h"
#include "schedule/day_rows.h"
#include "store/hours_mask.h"

using namespace kd;

// Reads the input as the hours file, asks HourShown about indexes 0 to 25 whatever mask came back,
// then writes that mask out again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(HoursFilePath(fuzz::kFolder), std::string(reinterpret_cast<const char*>(data), size));
    const std::string mask = ReadHoursMask(fuzz::kFolder);
    for (int k = 0; k <= 25; ++k)
        (void)HourShown(mask, k);
    (void)WriteHoursMask(fuzz::kFolder, mask);
    return 0;
}
