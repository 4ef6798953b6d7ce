#pragma once

#include "store/syscalls.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <unistd.h>
#include <vector>

namespace kd::test {

// Sees every system call of the file-system storage while it lives. Counts
// them, and at call number `at` fails it (EIO), shortens it to half, or ends
// the process there (a write first puts half its bytes on disk, as a kill
// inside a page-crossing write can).
class SyscallFault final : public sys::Hook {
public:
    enum class Mode { Count, Fail, Short, Kill };
    explicit SyscallFault(int at = 0, Mode mode = Mode::Count, int error = EIO)
        : at_(at), mode_(mode), error_(error), previous_(sys::setHook(this)) {}
    ~SyscallFault() override { sys::setHook(previous_); }
    SyscallFault(const SyscallFault&) = delete;
    SyscallFault& operator=(const SyscallFault&) = delete;

    int calls() const { return calls_; }
    // The call that was hit, for messages.
    sys::Call hit() const { return hit_; }

    int before(sys::Call c, std::size_t* len) override {
        if (dieAfter_) ::_exit(77);
        if (++calls_ != at_ || mode_ == Mode::Count) return 0;
        hit_ = c;
        switch (mode_) {
        case Mode::Fail: return error_;
        case Mode::Short:
            if (len && *len > 1) *len /= 2;
            return 0;
        case Mode::Kill:
            if (c == sys::Call::Write && len && *len > 1) {
                *len /= 2;
                dieAfter_ = true; // the next call never comes
                return 0;
            }
            ::_exit(77);
        default: return 0;
        }
    }

private:
    int at_;
    Mode mode_;
    int error_;
    sys::Hook* previous_;
    int calls_ = 0;
    sys::Call hit_{};
    bool dieAfter_ = false;
};

// Every call of the kinds given fails while it lives.
class FailingCall final : public sys::Hook {
public:
    explicit FailingCall(std::initializer_list<sys::Call> c, int error = EIO)
        : calls_(c), error_(error), previous_(sys::setHook(this)) {}
    ~FailingCall() override { sys::setHook(previous_); }
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;
    int before(sys::Call c, std::size_t*) override {
        return std::find(calls_.begin(), calls_.end(), c) != calls_.end() ? error_ : 0;
    }

private:
    std::vector<sys::Call> calls_;
    int error_;
    sys::Hook* previous_;
};

} // namespace kd::test
