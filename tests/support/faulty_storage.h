#pragma once

#include "passthrough_storage.h"

namespace kd::test {

// Forwards to the real file system, but the chosen call that changes a file
// fails (or ends the process, as a power cut would) instead of running.
class FaultyStorage final : public PassThroughStorage {
public:
    enum class Mode { Fail, Die };
    FaultyStorage(int failAtWrite, Mode mode = Mode::Fail);

    int writes() const { return writes_; }

    Status writeAt(const fs::path& p, std::uint64_t o, std::string_view d) override;
    Status append(const fs::path& p, std::string_view d, std::size_t r) override;
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override;
    Status touch(const fs::path& p) override;
    Status remove(const fs::path& p) override;

private:
    bool trip();
    int failAt_;
    Mode mode_;
    int writes_ = 0;
};

} // namespace kd::test
