#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace kd {

// Result of an operation the user may have to hear about. Carries the reason
// so a window can show it; never thrown.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Fail(std::string why) {
        Status s;
        s.ok_ = false;
        s.error_ = std::move(why);
        return s;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = true;
    std::string error_;
};

// For the programs that lay down sample files (benchmarks, screenshots,
// previews): a step that failed ends the run with its reason, since what
// follows would measure or picture nothing.
inline void MustSucceed(const Status& s) {
    if (s) return;
    std::fprintf(stderr, "%s\n", s.error().c_str());
    std::abort();
}

} // namespace kd
