#include "alarm_due.h"

#include "alarm_list.h"
#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_store.h"

#include <algorithm>

namespace kd {

namespace {

// Served alarms are remembered this long, so a clock set back by up to a day
// repeats none of them.
constexpr long long kServedMemoryMinutes = 2 * 1440;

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

// What names one alarm across rebuilds of the list (which renumber records):
// its minute and the fields of its item, with how many equal ones came first.
std::string alarmIdentity(long long minute, const ScheduleItem& r, int equalBefore) {
    return std::to_string(minute) + '|' + r.DateTag + '|' + r.Time + '|' + r.Category + '|' +
           r.AlarmMode + '|' + r.SoundFile + '|' + ReminderDataOf(r).text + '#' +
           std::to_string(equalBefore);
}

void collectDue(AppState& state, const DateTime& at, bool late, std::vector<DueAlarm>& out) {
    const std::string todayKey = DateKey(at.date);
    const fs::path list = AlarmListFile(state);
    const int slots = std::min(state.AlarmSlotCount, static_cast<int>(state.AlarmSlots.size()));
    const long long minute = MinuteStamp(at);
    std::vector<std::string> seen;
    for (int i = 1; i <= slots; ++i) {
        if (!SlotFallsDue(state.AlarmSlots[static_cast<std::size_t>(i - 1)], at.hour, at.minute))
            continue;
        const ScheduleItem r = ReadItem(list, i);
        if (trimRight(r.DateTag) != todayKey && ansi::upper(r.DateTag.substr(0, 5)) != "EVERY")
            continue;
        const std::string mode = trimRight(r.AlarmMode);
        DueAlarm a;
        a.slot = i;
        a.late = late;
        a.sound = mode == "ALL" || mode == "SOUND";
        a.message = mode == "ALL" || mode == "MSG";
        if (!a.sound && !a.message) continue;
        // An alarm already served (before the clock was set back) is not served again.
        const std::string base = alarmIdentity(minute, r, 0);
        const int equalBefore = static_cast<int>(std::count(seen.begin(), seen.end(), base));
        seen.push_back(base);
        if (!state.AlarmsServed.insert({minute, alarmIdentity(minute, r, equalBefore)}).second)
            continue;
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
    // Once a minute, at second 0: a tick that came late, or after the clock
    // jumped or the machine slept, is put back on the minute's start.
    if (state.AlarmClockMinutePhase) tick.intervalMs = (60 - now.second) * 1000;

    const long long current = MinuteStamp(now);
    const long long last = state.AlarmClockLastMinute;
    // Every minute since the last one handled: a late tick, a suspend or a
    // clock set forward. A clock set back starts afresh at the current minute.
    const long long first = last >= 0 && last < current ? last + 1 : current;
    state.AlarmClockLastMinute = current;
    while (!state.AlarmsServed.empty() &&
           state.AlarmsServed.begin()->first < current - kServedMemoryMinutes)
        state.AlarmsServed.erase(state.AlarmsServed.begin());

    // The minutes served: the rest of the day the list was built for, while
    // it is still that day's, then today's. Days between hold no list.
    const long long todayStart = daysFromCivil(now.date) * 1440;
    std::vector<std::pair<long long, long long>> spans;
    if (const auto listDay = ParseDateKey(state.AlarmListDate)) {
        const long long listStart = daysFromCivil(*listDay) * 1440;
        if (listStart < todayStart)
            spans.emplace_back(std::max(first, listStart), std::min(current, listStart + 1439));
    }
    spans.emplace_back(std::max(first, todayStart), current);

    for (const auto& [from, to] : spans) {
        for (long long m = from; m <= to; ++m) {
            const DateTime at = fromStamp(m);
            // The new day's list before its slots are checked; a list of an
            // earlier day (a tick that slept over midnight) is replaced as
            // well. The build is for the clock's date, so only that date's
            // minutes ask.
            const bool midnight = at.hour == 0 && at.minute == 0;
            const bool stale =
                !state.AlarmListDate.empty() && state.AlarmListDate != DateKey(at.date);
            if ((midnight || stale) && at.date == now.date && !tick.rebuilt) {
                BuildAlarmList(state);
                tick.rebuilt = true;
            }
            collectDue(state, at, m != current, tick.alarms);
        }
    }
    return tick;
}

} // namespace kd
