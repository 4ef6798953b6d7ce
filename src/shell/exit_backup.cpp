#include "exit_backup.h"

#include "store/storage.h"

#include <algorithm>

namespace kd {

std::vector<std::string> ExitBackupNames(const std::filesystem::path& programFolder) {
    std::vector<std::string> names;
    for (const DirEntry& e : storage().list(programFolder / "data")) {
        const bool scratch = e.name.ends_with(".tmp");
        if (e.isFile && !e.hidden && !scratch) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names, const ExitBackupStep& step) {
    const auto data = programFolder / "data";
    const auto backup = programFolder / "backup";
    storage().makeDirs(backup); // on failure every copy below fails and is reported
    ExitBackupResult r;
    int number = 0;
    for (const std::string& name : names) {
        const auto source = data / name;
        ++number;
        if (step) step(number, name, source);
        // A hidden scratch name, so no listing of the folder takes it for a backup.
        const auto scratch = backup / ("." + name + ".kdcopy");
        if (copyFileSafely(source, backup / name, scratch))
            ++r.copied;
        else
            r.failed.push_back(name);
    }
    return r;
}

} // namespace kd
