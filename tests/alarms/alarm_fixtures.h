#pragma once

#include "store/app_state.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <string>

namespace kd::test {

// The fake clock's default day, Monday 21 December 2026, as a date key.
inline const std::string kMonday = "12-21-2026";
inline const std::string kTuesday = "12-22-2026";

// A program folder with the shared values the start-up would set.
struct AlarmFolder {
    TempProgramFolder dir;
    AppState state;
    AlarmFolder() {
        state.ProgramFolder = dir.path();
        state.AlarmListPath = dir.data() / "today.vqd";
    }
    fs::path month(const std::string& key = kMonday) const {
        return MonthFilePath(dir.path(), key);
    }
    fs::path recurring() const { return RecurringFilePath(dir.path()); }
    fs::path list() const { return state.AlarmListPath; }
    void add(const fs::path& file, const ScheduleItem& it) const { (void)AppendItem(file, it); }
};

} // namespace kd::test
