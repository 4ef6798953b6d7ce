// A month file of random bytes under the calendar: the grid, the highlight
// scan under a filter taken from the input, Clear Highlights and a hover over
// every cell.
#include "calendar/month_grid.h"
#include "memory_storage.h"
#include "store/schedule_store.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Date today{1999, 3, 10};
    files.put(MonthFilePath(fuzz::kFolder, DateKey(today)), bytes);
    const std::string filter = bytes.substr(0, bytes.empty() ? 0 : bytes[0] % 40);
    CalendarMemory memory;
    MonthCalendar cal(memory, fuzz::kFolder);
    cal.refresh(filter, true, today);
    cal.refresh("_Contains " + filter, true, today);
    cal.clearHighlights(today);
    for (int c = -1; c <= kCalendarCells; ++c)
        (void)cal.hover(c);
    (void)MarkDays(bytes, ParseHighlightFilter(filter), 2, 2000);
    return 0;
}
