/*
 * Translates between a 392-byte record and seven text fields, and gives readers trimmed forms of
 * them. decode cuts by the offsets in the header, while encode relies on the order of its appends,
 * so widths, offsets and that order must be changed together. The raw fields keep their padding;
 * the accessors strip it on each call.
 */
#include "schedule_item.h"

#include "fields.h"

namespace kd {

ScheduleItem ScheduleItem::decode(std::string_view rec) {
    ScheduleItem it;
    it.DateTag = getField(rec, kDateTagAt, kDateTagWidth);
    it.Time = getField(rec, kTimeAt, kTimeWidth);
    it.Description = getField(rec, kDescriptionAt, kDescriptionWidth);
    it.SoundFile = getField(rec, kSoundFileAt, kSoundFileWidth);
    it.Category = getField(rec, kCategoryAt, kCategoryWidth);
    it.Complete = getField(rec, kCompleteAt, kCompleteWidth);
    it.AlarmMode = getField(rec, kAlarmModeAt, kAlarmModeWidth);
    return it;
}

std::string ScheduleItem::encode() const {
    std::string rec;
    rec.reserve(kSize);
    // The widths add up to the record: 25 + 12 + 225 + 100 + 24 + 1 + 5 = 392. An append out of
    // order would shift the fields after it away from their offsets.
    rec += padField(DateTag, kDateTagWidth);
    rec += padField(Time, kTimeWidth);
    rec += padField(Description, kDescriptionWidth);
    rec += padField(SoundFile, kSoundFileWidth);
    rec += padField(Category, kCategoryWidth);
    rec += padField(Complete, kCompleteWidth);
    rec += padField(AlarmMode, kAlarmModeWidth);
    return rec;
}

std::string ScheduleItem::dateTag() const {
    return trim(DateTag);
}
std::string ScheduleItem::time() const {
    return trim(Time);
}
std::string ScheduleItem::description() const {
    // Only the right end is trimmed, so leading spaces in the text survive.
    return trimRight(Description);
}
std::string ScheduleItem::soundFile() const {
    return trim(SoundFile);
}
std::string ScheduleItem::category() const {
    return trim(Category);
}
bool ScheduleItem::isComplete() const {
    // The empty test guards the index: a newly built item has no first character.
    return !Complete.empty() && Complete[0] == '1';
}
std::string ScheduleItem::alarmMode() const {
    return trim(AlarmMode);
}

const std::array<std::string, 20>& CategoryNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<std::string, 20> kNames = {
        "Reminder Item", "To-Do Item",        "Note",        "Event",
        "Appointment",   "Holiday",           "Vacation",    "Out of Town",
        "Birthday",      "Anniversary",       "Sick Day",    "Personal Day",
        "Work Schedule", "Lunch/Dinner Date", "Meeting",     "Personal Item",
        "Business Item", "Urgent Item",       "Expenditure", "Other"};
    return kNames;
}

} // namespace kd
