#pragma once

#include "alarm_due.h"
#include "store/app_state.h"
#include "store/schedule_item.h"
#include "store/status.h"

#include <filesystem>
#include <string_view>

namespace kd {

// Whether a stored record is the item a reminder was opened for: the same
// date tag, time, category and text.
bool IsReminderItem(const ScheduleItem& record, const ReminderData& reminder, bool recurring);

// Where the reminder's item is now. Its key holds the record number from when
// the alarm list was built; an earlier record of the file may have gone since
// (deleted, or taken out for editing), so when record n is no longer the item
// the file is searched for it, nearest to n first. record 0: it is gone.
// A file that cannot be read gives record 0 and the failure in read: the item
// may well be there.
struct ReminderTarget {
    std::filesystem::path file;
    int record = 0;
    Status read;
};
ReminderTarget LocateReminderItem(const std::filesystem::path& programFolder,
                                  const ReminderData& reminder);

// The text a reminder shows: its item's whole stored text, trimmed. The
// alarm list may hold a shortened copy (the record number must fit behind
// it); without the item in its file, the text the reminder was given.
std::string ReminderShownText(const std::filesystem::path& programFolder,
                              const ReminderData& reminder);

enum class ReminderResult { Done, Gone, Failed };

// "&Ok" with the complete box: the shown text, Complete "1" and the date
// written over the item's record.
ReminderResult CompleteReminderItem(AppState& state, const ReminderData& reminder,
                                    std::string_view text, Status* why = nullptr);
// "&Ok" with the delete box: the item's record removed, the alarm list rebuilt.
ReminderResult DeleteReminderItem(AppState& state, const ReminderData& reminder,
                                  Status* why = nullptr);
// "Reschedule": the record rewritten with "RESCHEDULED -- " before the text,
// Complete "1", the date and the time. *record gets its number for EditItem.
ReminderResult RewriteForReschedule(AppState& state, const ReminderData& reminder,
                                    std::string_view text, int* record, Status* why = nullptr);

inline constexpr const char* kItemNoLongerExists = "This item no longer exists.";

} // namespace kd
