#include "exit_backup.h"

#include "store/storage.h"

namespace kd {

ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names, const ExitBackupStep& step) {
    const auto data = programFolder / "data";
    const auto backup = programFolder / "backup";
    storage().makeDirs(backup); // on failure every copy below fails and is skipped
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
            ++r.skipped;
    }
    return r;
}

} // namespace kd
