#pragma once

#include "store/storage.h"

namespace kd::test {

// Forwards to the real file system, but the chosen call that changes a file
// fails (or ends the process, as a power cut would) instead of running.
class FaultyStorage final : public Storage {
public:
    enum class Mode { Fail, Die };
    FaultyStorage(int failAtWrite, Mode mode = Mode::Fail);
    ~FaultyStorage() override;

    int writes() const { return writes_; }

    std::optional<std::uint64_t> size(const fs::path& p) override { return real_.size(p); }
    Status readAll(const fs::path& p, std::string& out) override { return real_.readAll(p, out); }
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        return real_.readAt(p, o, l, out);
    }
    Status writeAt(const fs::path& p, std::uint64_t o, std::string_view d) override;
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override;
    Status touch(const fs::path& p) override;
    Status remove(const fs::path& p) override;
    Status makeDirs(const fs::path& p) override { return real_.makeDirs(p); }
    std::vector<DirEntry> list(const fs::path& d) override { return real_.list(d); }

private:
    bool trip();
    Storage& real_;
    Storage* previous_;
    int failAt_;
    Mode mode_;
    int writes_ = 0;
};

} // namespace kd::test
