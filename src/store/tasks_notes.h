#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <array>
#include <string>
#include <string_view>

// The To-Do list and the note of a date, in the month files
// \data\dtask<MM><YYYY>.vqd and \data\dnote<MM><YYYY>.vqd.
namespace kd {

// 710 bytes: the date key, entry 0 (reserved) and entries 1..6 of 99
// characters, then mark 0 (reserved) and marks 1..6 ("1" done, "0" not).
struct TaskRecord {
    static constexpr std::size_t kSize = 710;
    static constexpr std::size_t kDateAt = 0, kDateWidth = 10, kEntryWidth = 99;
    static constexpr std::size_t entryAt(int i) {
        return 10 + kEntryWidth * static_cast<std::size_t>(i);
    }
    static constexpr std::size_t markAt(int i) { return 703 + static_cast<std::size_t>(i); }
};

// 610 bytes: the date key, the note of 550 characters, 50 reserved.
struct NoteRecord {
    static constexpr std::size_t kSize = 610;
    static constexpr std::size_t kDateAt = 0, kDateWidth = 10, kNoteAt = 10, kNoteWidth = 550;
};

inline constexpr int kToDoEntries = 6;
inline constexpr std::size_t kToDoEntryMax = TaskRecord::kEntryWidth;
inline constexpr std::size_t kNoteMax = NoteRecord::kNoteWidth;

fs::path TaskFilePath(const fs::path& programFolder, std::string_view dateKey);
fs::path NoteFilePath(const fs::path& programFolder, std::string_view dateKey);

struct DayTasks {
    std::array<std::string, kToDoEntries> entries; // Windows-1252, line breaks CR LF
    std::array<bool, kToDoEntries> done{};
    friend bool operator==(const DayTasks&, const DayTasks&) = default;
};

// The number (1-based) of the last whole record of bytes whose trimmed date
// field is dateKey; 0 when there is none.
int LastRecordOfDate(std::string_view bytes, std::size_t recordSize, std::string_view dateKey);

// The last record of the date counts; none gives empty entries and no marks.
DayTasks LoadDayTasks(const fs::path& programFolder, std::string_view dateKey);
// The note trimmed; "" without a record.
std::string LoadDayNote(const fs::path& programFolder, std::string_view dateKey);

// Writes the date's last record, or appends one when the date has none and
// there is something to keep. A read error writes nothing. Writing the bytes
// already stored is skipped.
Status SaveDayTasks(const fs::path& programFolder, std::string_view dateKey, const DayTasks& tasks);
Status SaveDayNote(const fs::path& programFolder, std::string_view dateKey, std::string_view note);

} // namespace kd
