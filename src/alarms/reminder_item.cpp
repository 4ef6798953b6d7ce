/*
 * Carries out on the stored schedule record what the user chose in a reminder: complete it,
 * rewrite it for rescheduling, or delete it. Each of these first runs LocateReminderItem, which
 * turns the reminder's key into a file and a checked record number, because numbers shift when
 * earlier records go. The located path is left in CurrentMonthFile even when nothing is changed,
 * and the reschedule caller takes its file from there. Gone and Failed stay apart so that an
 * unreadable file is not taken for a missing item.
 */
#include "reminder_item.h"

#include "alarm_list.h"
#include "store/fields.h"
#include "store/schedule_store.h"

#include <algorithm>

namespace kd {

// The record's text goes through AlarmListText because the reminder holds the alarm list's copy: a
// description filling all 225 characters is compared by its first 214, so a long item still
// matches.
bool IsReminderItem(const ScheduleItem& r, const ReminderData& d, bool recurring) {
    if (r.isEmptyRecord()) return false;
    return trim(r.DateTag) == d.date && trim(r.Time) == trim(d.time) &&
           trim(r.Category) == d.category && trim(AlarmListText(r, recurring)) == trim(d.text);
}

ReminderTarget LocateReminderItem(const fs::path& programFolder, const ReminderData& d) {
    ReminderTarget t;
    t.file = KeyFilePath(programFolder, d.key);
    if (t.file.empty()) return t;
    const bool recurring = t.file == RecurringFilePath(programFolder);
    std::vector<ScheduleItem> all;
    if (t.read = ReadAllStoredItems(t.file, all); !t.read) return t;
    const int count = static_cast<int>(all.size());
    const int n = KeyRecordValue(d.key);
    auto is = [&](int i) {
        return IsReminderItem(all[static_cast<std::size_t>(i - 1)], d, recurring);
    };
    if (n >= 1 && n <= count && is(n)) {
        t.record = n;
        return t;
    }
    // Records only move towards the front when an earlier one goes, so look
    // there first; a record put back by the editor's cancel sits at the end.
    for (int i = std::min(n - 1, count); i >= 1 && t.record == 0; --i)
        if (is(i)) t.record = i;
    // With n = 0 the loop above does nothing and this one scans from record 1. With n = 9 in a
    // file of 6 records, the loop above covers all six and this one none.
    for (int i = std::max(n + 1, 1); i <= count && t.record == 0; ++i)
        if (is(i)) t.record = i;
    return t;
}

std::string ReminderShownText(const fs::path& programFolder, const ReminderData& d) {
    const ReminderTarget t = LocateReminderItem(programFolder, d);
    ScheduleItem r;
    if (t.record < 1 || !ReadStoredItem(t.file, t.record, r)) return d.text;
    return trim(r.Description);
}

namespace {

// change is a plain function pointer, so the lambdas passed for it cannot capture; d and text are
// handed through instead. why and record may be null, and on Gone neither is written.
ReminderResult rewrite(AppState& state, const ReminderData& d, int* record, Status* why,
                       void (*change)(ScheduleItem&, const ReminderData&, std::string_view),
                       std::string_view text) {
    const ReminderTarget t = LocateReminderItem(state.ProgramFolder, d);
    state.CurrentMonthFile = t.file;
    if (!t.read) {
        if (why) *why = t.read;
        return ReminderResult::Failed;
    }
    if (t.record < 1) return ReminderResult::Gone;
    ScheduleItem r;
    // Read in full first, so the fields that change leaves alone go back as they were stored.
    Status s = ReadStoredItem(t.file, t.record, r);
    if (s) {
        change(r, d, text);
        s = WriteItem(t.file, t.record, r);
    }
    if (why) *why = s;
    if (record) *record = t.record;
    return s ? ReminderResult::Done : ReminderResult::Failed;
}

} // namespace

ReminderResult CompleteReminderItem(AppState& state, const ReminderData& d, std::string_view text,
                                    Status* why) {
    return rewrite(
        state, d, nullptr, why,
        [](ScheduleItem& r, const ReminderData& d, std::string_view text) {
            r.Description = padField(text, ScheduleItem::kDescriptionWidth);
            r.Complete = "1";
            r.DateTag = padField(d.date, ScheduleItem::kDateTagWidth);
        },
        text);
}

ReminderResult RewriteForReschedule(AppState& state, const ReminderData& d, std::string_view text,
                                    int* record, Status* why) {
    return rewrite(
        state, d, record, why,
        [](ScheduleItem& r, const ReminderData& d, std::string_view text) {
            r.Description =
                padField("RESCHEDULED -- " + std::string(text), ScheduleItem::kDescriptionWidth);
            r.Complete = "1";
            r.DateTag = padField(d.date, ScheduleItem::kDateTagWidth);
            r.Time = padField(d.time, ScheduleItem::kTimeWidth);
        },
        text);
}

ReminderResult DeleteReminderItem(AppState& state, const ReminderData& d, Status* why) {
    const ReminderTarget t = LocateReminderItem(state.ProgramFolder, d);
    state.CurrentMonthFile = t.file;
    if (!t.read) {
        if (why) *why = t.read;
        return ReminderResult::Failed;
    }
    if (t.record < 1) return ReminderResult::Gone;
    Status s;
    const DeleteResult r = DeleteItemRecord(state.ProgramFolder, t.record, t.file, &s);
    if (why) *why = s;
    if (r != DeleteResult::Deleted) return ReminderResult::Failed;
    state.EditRecordNumber = 0;
    // Records behind the deleted one now have lower numbers (8 becomes 7), and the list's entries
    // carry those numbers.
    BuildAlarmList(state);
    return ReminderResult::Done;
}

} // namespace kd
