#include "exit_backup.h"

#include "store/file_copy.h"
#include "store/storage.h"

namespace kd {

ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names, const ExitBackupStep& step) {
    const auto backup = programFolder / "backup";
    storage().makeDirs(backup); // on failure every copy below fails and is skipped
    const CopyOutcome c =
        CopyFilesSafely(programFolder / "data", backup, names, OnCopyFailure::Skip, step);
    return {static_cast<int>(c.copied.size()), static_cast<int>(c.notCopied.size())};
}

} // namespace kd
