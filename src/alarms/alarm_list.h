#pragma once

#include "shell/app_state.h"
#include "store/schedule_item.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kd {

// The text part of an item's entry in today's alarm list: the description
// without blanks (a recurring item keeps its leading ones), cut at 214 so the
// record number behind it always fits.
std::string AlarmListText(const ScheduleItem& item, bool recurring);
// The whole 225-character Description of the entry: text, six spaces, number.
std::string AlarmListDescription(const ScheduleItem& item, int recordNumber, bool recurring);

// \data\today.vqd (AlarmListPath once the start-up has set it).
std::filesystem::path AlarmListFile(const AppState& state);

// The bytes of the alarm list of the date dateKey (weekday 1 = Sunday) from
// the bytes of its month file and of the recurring file.
std::string AlarmListBytes(std::string_view dateKey, int weekday, std::string_view monthBytes,
                           std::string_view recurringBytes);

// Schedule files a caller has just read whole, so the build need not read
// them again. A month file counts only when it is today's.
struct ReadScheduleFiles {
    std::filesystem::path monthFile;
    const std::string* month = nullptr;
    const std::string* recurring = nullptr;
};

// Builds today's alarm list from today's month file and the recurring file,
// fills the 15 alarm slots and names today's month file. today.vqd is
// replaced only when its bytes change. Failures are silent: the slots always
// describe the list as it is on disk.
void BuildAlarmList(AppState& state, const ReadScheduleFiles& read = {});

// Whether a schedule item was written, or the day changed, since the last build.
bool AlarmListStale(const AppState& state);
// The build for callers that may or may not have changed today's items.
void BuildAlarmListIfStale(AppState& state, const ReadScheduleFiles& read = {});

} // namespace kd
