/*
 * Gathers file problems in one log shared by the whole program until a caller takes them; seen
 * filters repeats, pending holds those not yet taken.
 */
#include "problems.h"

#include <set>
#include <utility>

namespace kd {

namespace {
struct Log {
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<FileProblem> pending;
};
Log& log() {
    static Log l;
    return l;
}
} // namespace

std::string FileProblem::text() const {
    return file.string() + ": " + what + "; " + done + ".";
}

void ReportFileProblem(const std::filesystem::path& file, std::string what, std::string done) {
    // done is not part of the key: the first report's wording stays.
    if (!log().seen.emplace(file.string(), what).second) return;
    log().pending.push_back({file, std::move(what), std::move(done)});
}

std::vector<FileProblem> TakeFileProblems() {
    // seen is kept, so a problem already taken is not queued again.
    return std::exchange(log().pending, {});
}

void ResetFileProblems() {
    log().seen.clear();
    log().pending.clear();
}

} // namespace kd
