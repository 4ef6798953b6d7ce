#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kd {

struct ExitBackupResult {
    int copied = 0;
    int skipped = 0; // copies that failed; nobody is told
};

// Called before each copy with its 1-based number, the name and the source.
using ExitBackupStep =
    std::function<void(int number, const std::string& name, const std::filesystem::path& source)>;

// The backup on exit: copies every named file of \data into \backup under the
// program folder, replacing older copies. The folder is made when missing, and
// each copy is written under a scratch name and renamed into place, so a copy
// that fails leaves the older backup as it was. Failures are skipped.
ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names,
                               const ExitBackupStep& step = {});

} // namespace kd
