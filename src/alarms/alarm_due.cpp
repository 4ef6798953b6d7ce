#include "alarm_due.h"

#include "alarm_list.h"
#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_store.h"

#include <algorithm>

namespace kd {

namespace {

constexpr int kCatchUpMinutes = 2;

DateTime fromStamp(long long stamp) {
    DateTime t;
    const long long days = stamp >= 0 ? stamp / 1440 : -((-stamp + 1439) / 1440);
    const long long inDay = stamp - days * 1440;
    t.date = addDays({1970, 1, 1}, static_cast<int>(days));
    t.hour = static_cast<int>(inDay / 60);
    t.minute = static_cast<int>(inDay % 60);
    return t;
}

// The numeric value of a text as the old basic's Val reads it: leading
// blanks, then digits.
int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\0'))
        ++i;
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000; ++i)
        v = v * 10 + (s[i] - '0');
    return static_cast<int>(v);
}

void collectDue(AppState& state, const DateTime& at, std::vector<DueAlarm>& out) {
    const std::string todayKey = DateKey(at.date);
    const fs::path list = AlarmListFile(state);
    const int slots = std::min(state.AlarmSlotCount, AppState::kAlarmSlotCapacity);
    for (int i = 1; i <= slots; ++i) {
        if (!SlotFallsDue(state.AlarmSlots[static_cast<std::size_t>(i - 1)], at.hour, at.minute))
            continue;
        const ScheduleItem r = ReadItem(list, i);
        if (trimRight(r.DateTag) != todayKey && ansi::upper(r.DateTag.substr(0, 5)) != "EVERY")
            continue;
        const std::string mode = trimRight(r.AlarmMode);
        DueAlarm a;
        a.slot = i;
        a.sound = mode == "ALL" || mode == "SOUND";
        a.message = mode == "ALL" || mode == "MSG";
        if (!a.sound && !a.message) continue;
        if (a.sound) {
            const std::string s = trim(r.SoundFile);
            if (s.empty() || ansi::upper(s) == "NONE")
                a.soundFile = state.ProgramFolder / "vqhelp" / "default.wav";
            else
                a.soundFile = fs::path(ansi::toUtf8(s));
        }
        if (a.message) a.reminder = ReminderDataOf(r);
        out.push_back(std::move(a));
    }
}

} // namespace

long long MinuteStamp(const DateTime& t) {
    return daysFromCivil(t.date) * 1440 + t.hour * 60 + t.minute;
}

std::optional<std::pair<int, int>> SlotTime(std::string_view slot) {
    return ParseTimeText(trimRight(slot));
}

bool SlotFallsDue(std::string_view slot, int hour24, int minute) {
    const auto t = SlotTime(slot);
    return t && t->first == hour24 && t->second == minute;
}

ReminderData ReminderDataOf(const ScheduleItem& r) {
    ReminderData d;
    d.category = trim(r.Category);
    const std::string all = trim(r.Description);
    if (all.size() >= 5) d.text = trim(std::string_view(all).substr(0, all.size() - 5));
    const std::string_view number =
        std::string_view(all).substr(all.size() >= 5 ? all.size() - 5 : 0);
    d.key = std::to_string(leadingNumber(number)) + "/" +
            padField(r.DateTag, ScheduleItem::kDateTagWidth);
    d.date = trim(r.DateTag);
    d.time = padField(r.Time, ScheduleItem::kTimeWidth);
    return d;
}

AlarmTick PlanAlarmClockTick(AppState& state, const DateTime& now) {
    AlarmTick tick;
    if (now.second == 0) state.AlarmClockMinutePhase = true;
    tick.intervalMs = state.AlarmClockMinutePhase ? 60000 : 1000;

    const long long current = MinuteStamp(now);
    long long first = current;
    if (state.AlarmClockLastMinute >= 0 && state.AlarmClockLastMinute <= current)
        first = std::max(state.AlarmClockLastMinute + 1, current - kCatchUpMinutes);
    // A clock set back starts afresh at the current minute.
    state.AlarmClockLastMinute = current;

    for (long long m = first; m <= current; ++m) {
        const DateTime at = fromStamp(m);
        // The new day's list before its slots are checked; a list of an
        // earlier day (a tick that slept over midnight) is replaced as well.
        // The build is for the clock's date, so only that date's minutes ask.
        const bool midnight = at.hour == 0 && at.minute == 0;
        const bool stale = !state.AlarmListDate.empty() && state.AlarmListDate != DateKey(at.date);
        if ((midnight || stale) && at.date == now.date && !tick.rebuilt) {
            BuildAlarmList(state);
            tick.rebuilt = true;
        }
        collectDue(state, at, tick.alarms);
    }
    return tick;
}

} // namespace kd
