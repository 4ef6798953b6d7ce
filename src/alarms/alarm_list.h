#pragma once

#include "shell/app_state.h"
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

// Rewrites today's alarm list from today's month file and the recurring file,
// fills the 15 alarm slots and names today's month file. Failures are silent:
// the slots always describe the list as it is on disk.
void BuildAlarmList(AppState& state);

} // namespace kd
