#pragma once

#include <filesystem>
#include <string>

// The alarms area as other areas and the shell see it: the one header of this
// folder they may include. The reminders it opens are made per due alarm, with
// that alarm's data, so it registers no window by name.
namespace kd {

struct AppState;
struct DateTime;
class Navigator;

// Schedule files a caller has just read whole, so the build need not read
// them again. A month file counts only when it is today's.
struct ReadScheduleFiles {
    std::filesystem::path monthFile;
    const std::string* month = nullptr;
    const std::string* recurring = nullptr;
};

// Builds today's alarm list from today's month file and the recurring file,
// fills the alarm slots (one per record, at least 15) and names today's month
// file. today.vqd is replaced only when its bytes change. Failures are silent: the slots always
// describe the list as it is on disk.
void BuildAlarmList(AppState& state, const ReadScheduleFiles& read = {});

// Whether a schedule item was written, or the day changed, since the last build.
bool AlarmListStale(const AppState& state);
// The build for callers that may or may not have changed today's items.
void BuildAlarmListIfStale(AppState& state, const ReadScheduleFiles& read = {});

// One tick of the alarm clock (the tool bar window's Timer1) at the time now:
// sounds and opens the reminders of the alarms now due. Returns the interval
// in milliseconds until the next tick.
int RunAlarmClockTick(Navigator& shell, const DateTime& now);
int RunAlarmClockTick(Navigator& shell);

} // namespace kd
