#pragma once

#include "store/storage.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kd {

// A schedule file as a build of today's alarm list last found it, just
// before reading it: its identity, since when it has had it, and whether a
// read made long enough after that fed the list (then no write can share the
// identity unseen: see BuildAlarmList).
struct SeenScheduleFile {
    std::filesystem::path path;
    std::optional<FileIdentity> identity;
    std::chrono::steady_clock::time_point since{};
    bool settled = false;
};

// The values every window of one run shares. Never saved; all start empty or 0.
struct AppState {
    std::filesystem::path ProgramFolder;
    std::filesystem::path LocalHelpPage;
    std::filesystem::path AlarmListPath;
    std::string SelectedDate; // MM-DD-YYYY
    std::filesystem::path CurrentMonthFile;
    int NewItemRequested = 0;
    int NewContactRequested = 0;
    int SearchArea = 0;
    std::vector<std::string> DataFileSnapshot;

    // Record number of the item the editor holds, 0 for none.
    int EditRecordNumber = 0;

    std::filesystem::path ContactFilePath;
    int CurrentContactRecord = 0;
    // A request of another window to open a stored contact: the flag and the
    // contact's record number.
    int ContactOpenRequest = 0;
    int ContactOpenRecordNumber = 0;
    int ContactCardChanged = 0;

    // One slot per record of the alarm list, and never fewer than 15, so an
    // alarm is watched wherever its item falls in a busy day.
    static constexpr int kAlarmSlotsAtLeast = 15;
    std::vector<std::string> AlarmSlots = std::vector<std::string>(kAlarmSlotsAtLeast);
    int AlarmSlotCount = 0;
    // The date key the alarm list was last built for.
    std::string AlarmListDate;
    // What the last build saw and left: the count of schedule writes then, the
    // number of builds so far, and the bytes known to be in the list file.
    std::uint64_t AlarmListChanges = 0;
    int AlarmListBuilds = 0;
    bool AlarmListKnown = false;
    std::filesystem::path AlarmListKnownPath;
    std::string AlarmListBytes;
    // The two schedule files the last build read, and the list file as it left it.
    SeenScheduleFile AlarmListMonthSeen, AlarmListRecurringSeen;
    std::optional<FileIdentity> AlarmListFileSeen;
    // The alarm clock's memory: once a minute yet, and the last minute whose
    // alarms it handled (minutes since 1970-01-01, -1 for none).
    bool AlarmClockMinutePhase = false;
    long long AlarmClockLastMinute = -1;
    // The alarms served lately, by minute and what names the alarm.
    std::set<std::pair<long long, std::string>> AlarmsServed;
    // An alarm sound that could not be heard has been logged.
    bool AlarmSoundFailureLogged = false;

    std::filesystem::path dataFolder() const { return ProgramFolder / "data"; }
};

} // namespace kd
