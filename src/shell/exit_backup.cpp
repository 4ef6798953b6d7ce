/*
 * Picks the files to back up by name and copies them from data to backup, both steps taking the
 * same program folder. The names are passed between the two functions, so the caller knows their
 * number before copying starts.
 */
#include "exit_backup.h"

#include "store/file_copy.h"
#include "store/storage.h"

#include <algorithm>

namespace kd {

std::vector<std::string> ExitBackupNames(const std::filesystem::path& programFolder, Status* why) {
    std::vector<std::string> names;
    std::vector<DirEntry> entries;
    const Status listed = storage().listFolder(programFolder / "data", entries);
    if (why) *why = listed;
    for (const DirEntry& e : entries) {
        const bool scratch = e.name.ends_with(".tmp");
        if (e.isFile && !e.hidden && !scratch) names.push_back(e.name);
    }
    // Sorted because the copies and their step numbers follow this order.
    std::sort(names.begin(), names.end());
    return names;
}

ExitBackupResult RunExitBackup(const std::filesystem::path& programFolder,
                               const std::vector<std::string>& names, const ExitBackupStep& step) {
    const auto backup = programFolder / "backup";
    (void)storage().makeDirs(backup); // on failure every copy below fails and is reported
    CopyOutcome c =
        CopyFilesSafely(programFolder / "data", backup, names, OnCopyFailure::Skip, step);
    // Counted before the outcome's failure list is moved out.
    return {static_cast<int>(c.copied.size()), std::move(c.notCopied)};
}

} // namespace kd
