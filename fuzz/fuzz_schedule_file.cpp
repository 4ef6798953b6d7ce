// A month file and the recurring file of random bytes: the day's items, their
// keys and rows, and a delete over them.
#include "memory_storage.h"
#include "schedule/day_rows.h"
#include "store/schedule_store.h"
#include "store/text.h"

using namespace kd;

// No result is checked here, so a failure shows only as a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path month = MonthFilePath(fuzz::kFolder, "12-21-2026");
    files.put(month, bytes);
    // The second half serves again as the recurring file: 101 bytes give the 51 from offset 50 on,
    // and empty input gives an empty file.
    files.put(RecurringFilePath(fuzz::kFolder), bytes.substr(bytes.size() / 2));
    for (const DatedItem& d : ItemsOnDate(fuzz::kFolder, {2026, 12, 21})) {
        const std::string key = MakeItemKey(d.recordNumber, d.item);
        (void)KeyFilePath(fuzz::kFolder, key);
        (void)KeyRecordValue(key);
        (void)FirstLine(d.item.Description);
        (void)StoredTagFile(fuzz::kFolder, d.item.DateTag);
        (void)ParseTimeText(d.item.Time);
    }
    // The input's first 24 bytes double as the third argument; substr stops at the end when there
    // are fewer.
    for (const DayRow& row : LoadDayRows(fuzz::kFolder, "12-21-2026", bytes.substr(0, 24), {})) {
        (void)NamesStoredItem(row);
        (void)row.text();
        (void)row.key();
    }
    (void)DeleteItemRecord(fuzz::kFolder, 1, month);
    return 0;
}
