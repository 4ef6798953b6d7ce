#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <string>
#include <string_view>

// The display-hours choice: the first field of record 4 of \config\glob.vqc.
namespace kd {

inline constexpr int kHoursRecord = 4;

fs::path HoursFilePath(const fs::path& programFolder);
// The mask without trailing spaces; "" when the file or record 4 is missing.
std::string ReadHoursMask(const fs::path& programFolder);
// Puts mask, space-filled to 25 characters, into record 4, keeping the rest of
// that record and records 1 to 3 (zero-filled when the file is new).
Status WriteHoursMask(const fs::path& programFolder, std::string_view mask);

// Which hour positions (1..24) the dialog ticks before any file is read:
// 9:00 AM to 5:00 PM, and position 1.
bool DefaultHourTicked(int k);

} // namespace kd
