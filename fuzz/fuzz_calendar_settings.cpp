// \config\calcfg.vqc: the calendar's place, size and two switches.
#include "memory_storage.h"
#include "store/calendar_settings.h"

using namespace kd;

// Puts the input in place as the calendar settings file, reads it and writes the settings part of
// the result back, accepting any outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(CalendarSettingsPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    const CalendarSettingsRead r = ReadCalendarSettings(fuzz::kFolder);
    (void)WriteCalendarSettings(fuzz::kFolder, r.settings);
    return 0;
}
