#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kd {

// The longest description a user may type: the alarm list appends six
// spaces and the record number to it within the 225 characters.
inline constexpr std::size_t kDescriptionLimit = 214;

// The 392-byte schedule record. Fields hold their text; encode() pads or cuts
// each to its width, decode() keeps the stored bytes (padding included).
struct ScheduleItem {
    static constexpr std::size_t kSize = 392;
    static constexpr std::size_t kDateTagWidth = 25, kTimeWidth = 12, kDescriptionWidth = 225,
                                 kSoundFileWidth = 100, kCategoryWidth = 24, kCompleteWidth = 1,
                                 kAlarmModeWidth = 5;
    static constexpr std::size_t kDateTagAt = 0, kTimeAt = 25, kDescriptionAt = 37,
                                 kSoundFileAt = 262, kCategoryAt = 362, kCompleteAt = 386,
                                 kAlarmModeAt = 387;

    std::string DateTag;
    std::string Time;
    std::string Description;
    std::string SoundFile;
    std::string Category;
    std::string Complete;
    std::string AlarmMode;

    static ScheduleItem decode(std::string_view rec);
    std::string encode() const;

    // Trimmed views used by every reader.
    std::string dateTag() const;
    std::string time() const;
    std::string description() const;
    std::string soundFile() const;
    std::string category() const;
    bool isComplete() const;
    std::string alarmMode() const;
    // A never-written record: its first byte is zero.
    bool isEmptyRecord() const { return DateTag.empty() || DateTag[0] == '\0'; }
};

// The 20 item categories, in table order.
const std::array<std::string, 20>& CategoryNames();

} // namespace kd
