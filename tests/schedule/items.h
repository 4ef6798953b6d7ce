#pragma once

#include "store/schedule_item.h"

#include <string>
#include <vector>

namespace kd::test {

inline ScheduleItem Item(const std::string& tag, const std::string& time, const std::string& text,
                         const std::string& category = "Meeting", const std::string& complete = "0",
                         const std::string& alarm = "SOUND") {
    ScheduleItem it;
    it.DateTag = tag;
    it.Time = time;
    it.Description = text;
    it.SoundFile = "NONE";
    it.Category = category;
    it.Complete = complete;
    it.AlarmMode = alarm;
    return it;
}

inline std::string Bytes(const std::vector<ScheduleItem>& items) {
    std::string b;
    for (const auto& it : items)
        b += it.encode();
    return b;
}

// A 25-character DateTag field as stored.
inline std::string Tag(const std::string& t) {
    return t + std::string(25 - t.size(), ' ');
}

} // namespace kd::test
