#pragma once

#include "alarms_entry.h"
#include "store/app_state.h"
#include "store/schedule_item.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kd {

// The text part of an item's entry in today's alarm list: the description
// without blanks (a recurring item keeps its leading ones), cut at 214 so the
// record number behind it always fits.
std::string AlarmListText(const ScheduleItem& item, bool recurring);

// How long a schedule file must keep one identity before a read of it lets
// later builds trust that identity instead of reading: longer than the
// coarsest file times kept (two seconds on FAT), so every write in the same
// tick as the one that set the identity came before that read.
inline constexpr std::chrono::seconds kAlarmListSettle{3};

// \data\today.vqd (AlarmListPath once the start-up has set it).
std::filesystem::path AlarmListFile(const AppState& state);

// The bytes of the alarm list of the date dateKey (weekday 1 = Sunday) from
// the bytes of its month file and of the recurring file.
std::string AlarmListBytes(std::string_view dateKey, int weekday, std::string_view monthBytes,
                           std::string_view recurringBytes);

} // namespace kd
