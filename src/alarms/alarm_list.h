#pragma once

#include "alarms_entry.h"
#include "store/app_state.h"
#include "store/schedule_item.h"

#include <filesystem>
#include <string>

namespace kd {

// The text part of an item's entry in today's alarm list: the description
// without blanks (a recurring item keeps its leading ones), cut at 214 so the
// record number behind it always fits.
std::string AlarmListText(const ScheduleItem& item, bool recurring);
// The whole 225-character Description of the entry: text, six spaces, number.
std::string AlarmListDescription(const ScheduleItem& item, int recordNumber, bool recurring);

// \data\today.vqd (AlarmListPath once the start-up has set it).
std::filesystem::path AlarmListFile(const AppState& state);

} // namespace kd
