// An iCalendar file of random bytes: the checks, libical's tree, the plan
// of an import into a folder, its write, and an export of the result (in a
// zone, with its VTIMEZONE) read back; the same bytes as a server's event an
// event or To-Do an edit here is patched into.
#include "exchange/calendar_exchange.h"
#include "memory_storage.h"
#include "sync/sync_local.h"

using namespace kd;

namespace {

const std::string kOurs = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                          "DTSTART:20261221T100000\r\nSUMMARY:Edited\r\nEND:VEVENT\r\n"
                          "END:VCALENDAR\r\n";
const std::string kOurToDo = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:b\r\n"
                             "DTSTAMP:20261221T100000Z\r\nDUE;VALUE=DATE:20261221\r\n"
                             "SUMMARY:Edited\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
                             "END:VCALENDAR\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string* ours : {&kOurs, &kOurToDo})
        (void)sync::PatchServerEntry(bytes, *ours, "America/New_York");
    exchange::ImportPlan plan;
    std::string error;
    if (!exchange::PrepareCalendarImport(fuzz::kFolder, bytes, "America/New_York", plan, error))
        return 0;
    if (!plan.batch.commit(fuzz::kFolder / "tempxxx1")) return 0;
    exchange::CalendarExport out;
    if (!exchange::ExportCalendar(fuzz::kFolder, {}, "20261221T100000Z", out, "Europe/Berlin"))
        return 0;
    // What the export writes must import again.
    exchange::ImportPlan again;
    if (!exchange::PrepareCalendarImport(fuzz::kFolder, out.bytes, "UTC", again, error))
        __builtin_trap();
    return 0;
}
