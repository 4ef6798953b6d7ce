#include "alarm_list.h"

#include "store/dates.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/text.h"

namespace kd {

namespace {
constexpr std::size_t kTextRoom = ScheduleItem::kDescriptionWidth - 6 - 5;
constexpr const char* kNoAlarm = "00:00:00 AM";
} // namespace

std::string AlarmListText(const ScheduleItem& item, bool recurring) {
    std::string text = recurring ? trimRight(item.Description) : trim(item.Description);
    // Only a rescheduled text can be longer than the editor allows; cutting it
    // here keeps the record number, which the reminder needs to find its item.
    if (text.size() > kTextRoom) text.resize(kTextRoom);
    return text;
}

std::string AlarmListDescription(const ScheduleItem& item, int recordNumber, bool recurring) {
    return padField(AlarmListText(item, recurring) + "     " + " " + std::to_string(recordNumber),
                    ScheduleItem::kDescriptionWidth);
}

std::filesystem::path AlarmListFile(const AppState& state) {
    if (!state.AlarmListPath.empty()) return state.AlarmListPath;
    return state.ProgramFolder / "data" / "today.vqd";
}

void BuildAlarmList(AppState& state) {
    const Date today = clock().today();
    const std::string key = DateKey(today);
    const fs::path listPath = AlarmListFile(state);
    state.CurrentMonthFile = MonthFilePath(state.ProgramFolder, key);
    state.AlarmListDate = key;

    std::string bytes;
    auto add = [&](ScheduleItem copy, int n, bool recurring) {
        copy.Description = AlarmListDescription(copy, n, recurring);
        bytes += copy.encode();
    };

    storage().touch(state.CurrentMonthFile);
    int n = 0;
    for (const ScheduleItem& r : ReadAllItems(state.CurrentMonthFile)) {
        ++n;
        if (r.dateTag() == key) add(r, n, false);
    }

    const fs::path recurring = RecurringFilePath(state.ProgramFolder);
    const std::string day = WeekdayTag(weekdayNumber(today)).substr(5, 3);
    storage().touch(recurring);
    n = 0;
    for (const ScheduleItem& r : ReadAllItems(recurring)) {
        ++n;
        if (r.dateTag() == "EVERYDAY" || (r.DateTag.size() >= 8 && r.DateTag.substr(5, 3) == day))
            add(r, n, true);
    }

    // One replacement instead of delete-then-append: a crash leaves the old
    // list or the new one, never half of one.
    RecordFile list(listPath, ScheduleItem::kSize);
    if (bytes.empty())
        storage().remove(listPath);
    else if (!list.replaceAll(bytes, fs::path(listPath).replace_extension(".tmp")))
        storage().remove(listPath);

    state.AlarmSlotCount = AppState::kAlarmSlotCapacity;
    state.AlarmSlots.fill(kNoAlarm);
    const std::vector<std::string> records = list.readAll();
    for (int i = 0; i < AppState::kAlarmSlotCapacity && i < static_cast<int>(records.size()); ++i) {
        const ScheduleItem r = ScheduleItem::decode(records[static_cast<std::size_t>(i)]);
        if (trimRight(r.AlarmMode) != "NONE")
            state.AlarmSlots[static_cast<std::size_t>(i)] = r.Time;
    }
}

} // namespace kd
