#pragma once

#include "store/status.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kd {

// Record 1 of \config\gcon.vqc (104 bytes).
struct GlobalConfig {
    static constexpr std::size_t kSize = 104;
    std::int16_t AutoBackup = 0;    // 1 = back up all data when exiting
    std::int16_t StartupScreen = 0; // 0 none chosen, 1 schedule, 2 calendar, 3 contacts, 4 none
    std::string BackupPath;         // 100 characters, space-filled on disk

    static GlobalConfig decode(std::string_view rec);
    std::string encode() const;
};

std::filesystem::path GlobalConfigPath(const std::filesystem::path& programFolder);
// Record 1; a missing or short file reads as zeros and an empty path.
GlobalConfig ReadGlobalConfig(const std::filesystem::path& programFolder);
Status WriteGlobalConfig(const std::filesystem::path& programFolder, const GlobalConfig& c);

} // namespace kd
