#pragma once

#include "store/app_state.h"
#include "store/dates.h"
#include "store/schedule_item.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// The hour (0..23) and minute a slot's time text names. Read leniently (a
// leading zero, no seconds, no space before AM/PM), but it needs an hour 1..12
// and an upper-case AM or PM; so the empty slot "00:00:00 AM" is never due.
std::optional<std::pair<int, int>> SlotTime(std::string_view slot);
bool SlotFallsDue(std::string_view slot, int hour24, int minute);

// What a reminder window is given for one message alarm.
struct ReminderData {
    std::string category; // trimmed
    std::string text;     // the item's text without the record number
    std::string key;      // ItemKey: record number, "/", the 25-character DateTag
    std::string date;     // DateTag, trimmed
    std::string time;     // Time as stored, 12 characters
};
ReminderData ReminderDataOf(const ScheduleItem& alarmListRecord);

struct DueAlarm {
    int slot = 0;
    bool late = false; // its minute had passed before this tick
    bool sound = false;
    std::filesystem::path soundFile; // the item's file, or \vqhelp\default.wav
    bool message = false;
    ReminderData reminder;
};

struct AlarmTick {
    int intervalMs = 1000;
    bool rebuilt = false;
    std::vector<DueAlarm> alarms; // in slot order, minute by minute
};

// One tick of the alarm clock at `now`: the timer's next interval (to the
// next second 0 once in the minute phase), the midnight rebuild, and every
// alarm that falls due, in time order. Each minute is handled once: the
// repeated ticks of the one-second phase add nothing, and every minute since
// the last tick (a late timer, a suspend, a clock set forward) is caught up,
// for the rest of the list's day and for today. An alarm once served is never
// served again, even when the clock is set back. Reads today's alarm list
// only for due slots.
AlarmTick PlanAlarmClockTick(AppState& state, const DateTime& now);

// Minutes since 1970-01-01 of a local time.
long long MinuteStamp(const DateTime& t);

} // namespace kd
