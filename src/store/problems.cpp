#include "problems.h"

#include <mutex>
#include <set>
#include <utility>

namespace kd {

namespace {
// Noted from workers too (a sync's or an import's reads).
struct Log {
    std::mutex lock;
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
    const std::lock_guard<std::mutex> held(log().lock);
    if (!log().seen.emplace(file.string(), what).second) return;
    log().pending.push_back({file, std::move(what), std::move(done)});
}

std::vector<FileProblem> TakeFileProblems() {
    const std::lock_guard<std::mutex> held(log().lock);
    return std::exchange(log().pending, {});
}

void ResetFileProblems() {
    const std::lock_guard<std::mutex> held(log().lock);
    log().seen.clear();
    log().pending.clear();
}

} // namespace kd
