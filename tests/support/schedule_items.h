#pragma once

#include "store/schedule_item.h"

#include <string>

namespace kd::test {

// The fields of a test's schedule record, named where it is built:
// MakeItem({.tag = "12-21-2026", .time = "3:00:00 PM", .text = "Dentist"}).
// What a case leaves out is an ordinary stored item: a Meeting at 9:05 AM,
// not complete, no alarm, no sound.
struct ItemFields {
    std::string tag;
    std::string time = "9:05:00 AM";
    std::string text;
    std::string category = "Meeting";
    std::string complete = "0";
    std::string mode = "NONE";
    std::string sound = "NONE";
};

inline ScheduleItem MakeItem(const ItemFields& f) {
    ScheduleItem it;
    it.DateTag = f.tag;
    it.Time = f.time;
    it.Description = f.text;
    it.Category = f.category;
    it.Complete = f.complete;
    it.AlarmMode = f.mode;
    it.SoundFile = f.sound;
    return it;
}

} // namespace kd::test
