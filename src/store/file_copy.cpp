#include "file_copy.h"

#include "storage.h"

#include <algorithm>

namespace kd {

CopyOutcome CopyFilesSafely(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<std::string>& names, OnCopyFailure onFailure,
                            const CopyStep& step) {
    CopyOutcome out;
    int number = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto source = from / name;
        ++number;
        if (step) step(number, name, source);
        // Hidden, so no listing of the folder takes a half-made copy for a backup.
        const auto scratch = to / ("." + name + ".kdcopy");
        Status s = copyFileSafely(source, to / name, scratch);
        if (s) {
            out.copied.push_back(name);
            continue;
        }
        // Later failures add their names but do not replace this first reason.
        if (out.firstError.empty()) out.firstError = s.error();
        out.notCopied.push_back(name);
        if (onFailure == OnCopyFailure::Stop) {
            // The names never tried follow the failed one: with a, b and c, a stop at b leaves b
            // and c here.
            out.notCopied.insert(out.notCopied.end(), names.begin() + static_cast<long>(i) + 1,
                                 names.end());
            break;
        }
    }
    return out;
}

std::vector<std::string> FilesOf(const std::filesystem::path& folder, Status* why) {
    std::vector<std::string> names;
    std::vector<DirEntry> entries;
    const Status listed = storage().listFolder(folder, entries);
    if (why) *why = listed;
    for (const DirEntry& e : entries)
        if (e.isFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kd
