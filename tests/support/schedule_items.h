#pragma once

#include "store/schedule_item.h"

#include <string>

namespace kd::test {

// A schedule record with its fields as written; each test file wraps it with
// the defaults its own cases share.
inline ScheduleItem MakeItem(std::string tag, std::string time, std::string text,
                             std::string category = "Meeting", std::string complete = "0",
                             std::string mode = "NONE", std::string sound = "NONE") {
    ScheduleItem it;
    it.DateTag = std::move(tag);
    it.Time = std::move(time);
    it.Description = std::move(text);
    it.SoundFile = std::move(sound);
    it.Category = std::move(category);
    it.Complete = std::move(complete);
    it.AlarmMode = std::move(mode);
    return it;
}

} // namespace kd::test
