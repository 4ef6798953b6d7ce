#pragma once

#include "store/status.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kd {

struct ExitBackupResult {
    int copied = 0;
    std::vector<std::string> failed; // names whose copy failed, in order
};

// Called before each copy with its 1-based number, the name and the source.
using ExitBackupStep =
    std::function<void(int number, const std::string& name, const std::filesystem::path& source)>;

// The data files the backup on exit copies: every file of the data folder as
// it is now, by name, leaving out scratch files (hidden names and the ".tmp"
// files a safe write renames into place). why, when given, receives the
// failure of a data folder that cannot be listed.
std::vector<std::string> ExitBackupNames(const std::filesystem::path& programFolder,
                                         Status* why = nullptr);

// The backup on exit: copies every named file of \data into \backup under the
// program folder, replacing older copies. The folder is made when missing, and
// each copy is written under a scratch name and renamed into place, so a copy
// that fails leaves the older backup as it was; the others still run.
ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names,
                               const ExitBackupStep& step = {});

} // namespace kd
