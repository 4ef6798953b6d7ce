#pragma once

#include "status.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kd {

struct CopyOutcome {
    std::vector<std::string> copied;
    // Names whose copy failed, then (when the copy stopped) those never tried.
    std::vector<std::string> notCopied;
    std::string firstError;
    bool complete() const { return notCopied.empty(); }
};

// Called before each copy with its 1-based number, the name and the source.
using CopyStep =
    std::function<void(int number, const std::string& name, const std::filesystem::path& source)>;

enum class OnCopyFailure { Skip, Stop };

// Copies the named files of one folder into another under the same names.
// Each copy is written under a hidden scratch name beside its target and
// renamed into place, so a copy that fails never replaces an older good one.
// The one copy routine of the backups (on exit and on demand).
CopyOutcome CopyFilesSafely(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<std::string>& names, OnCopyFailure onFailure,
                            const CopyStep& step = {});

// The ordinary files of a folder, sorted by name. why, when given, receives
// the failure of a folder that cannot be listed (then nothing is given).
std::vector<std::string> FilesOf(const std::filesystem::path& folder, Status* why = nullptr);

} // namespace kd
