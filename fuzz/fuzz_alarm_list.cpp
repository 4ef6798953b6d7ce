// Today's month file of random bytes: the alarm list built from it, every
// minute's due alarms and the reminders they would open.
#include "alarms/alarm_due.h"
#include "alarms/alarms_entry.h"
#include "alarms/reminder_item.h"
#include "memory_storage.h"
#include "store/app_state.h"
#include "store/schedule_store.h"
#include "support/fake_clock.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    files.put(MonthFilePath(fuzz::kFolder, "12-21-2026"), bytes);
    files.put(RecurringFilePath(fuzz::kFolder), bytes.substr(bytes.size() / 3));
    FakeClock clock({{2026, 12, 21}, 9, 0, 0});
    setClock(&clock);
    AppState st;
    st.ProgramFolder = fuzz::kFolder;
    st.AlarmListPath = fuzz::kFolder / "data" / "today.vqd";
    BuildAlarmList(st);
    for (int m = 0; m < 1440; m += 7) {
        const AlarmTick t = PlanAlarmClockTick(st, {{2026, 12, 21}, m / 60, m % 60, 0});
        for (const DueAlarm& a : t.alarms)
            if (a.message) (void)LocateReminderItem(fuzz::kFolder, a.reminder);
    }
    setClock(nullptr);
    return 0;
}
