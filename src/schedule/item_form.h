#pragma once

#include "store/schedule_item.h"

#include <array>
#include <string>
#include <string_view>

namespace kd {

// What the item editor shows, as plain values.
struct ItemForm {
    int month = 1, day = 1, year = 1995;
    int hour = 12; // 1..12
    int minute = 0;
    int pm = 0;         // 0 AM, 1 PM
    int recurrence = 0; // index into RecurrenceChoices(); 0 is "Once"
    std::string category;
    std::string description; // Windows-1252, line breaks as CR LF
    std::string soundFile = "NONE";
    bool alarmOn = false;
    bool playSound = true;
    bool popup = true;
    bool complete = false;
};

inline constexpr int kYearFirst = 1995, kYearLast = 2099;

// "Once", "Every Day", "Every Monday" .. "Every Sunday".
const std::array<std::string, 9>& RecurrenceChoices();
// The choice a recurring tag stands for, -1 for any other tag.
int RecurrenceOfTag(std::string_view trimmedTag);

// MM-DD-YYYY for "Once", else "EVERY" + letters 7 to 9 of the choice.
std::string DateTagOf(const ItemForm& f);
// h:mm:00 AM / PM; 12 AM stays 12:mm:00 AM.
std::string TimeOf(const ItemForm& f);
std::string AlarmModeOf(bool alarmOn, bool playSound, bool popup);
ScheduleItem BuildItem(const ItemForm& f);

// The editor's time text: "Daily Event" for 12 AM, unless the minute was
// just changed.
std::string AlarmTimeText(int hour, int minute, int pm, bool minuteChanged = false);
// The day, or 1 when the month of that year cannot have it.
int FoldDay(int month, int day, int year);

// The form for a stored item. A recurring item shows selectedDate; a dated
// one its own date and "Once". The alarm choices follow the stored mode.
ItemForm FormOfItem(const ScheduleItem& item, std::string_view selectedDate,
                    const ItemForm& current);

} // namespace kd
