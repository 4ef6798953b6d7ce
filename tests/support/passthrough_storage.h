#pragma once

#include "store/storage.h"

namespace kd::test {

// Stands in for the storage while it lives and forwards every call to the
// real file system; a test's storage overrides only the calls it watches or
// breaks. readAllInto and appendAt keep Storage's defaults, which go through
// readAll and length + append, so a broken readAll or append breaks them too.
class PassThroughStorage : public Storage {
public:
    PassThroughStorage() : real_(fileSystemStorage()), previous_(setStorage(this)) {}
    ~PassThroughStorage() override { setStorage(previous_); }
    PassThroughStorage(const PassThroughStorage&) = delete;
    PassThroughStorage& operator=(const PassThroughStorage&) = delete;

    std::optional<std::uint64_t> size(const fs::path& p) override { return real_.size(p); }
    Status length(const fs::path& p, std::optional<std::uint64_t>& out) override {
        return real_.length(p, out);
    }
    Status readAll(const fs::path& p, std::string& out) override { return real_.readAll(p, out); }
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        return real_.readAt(p, o, l, out);
    }
    Status writeAt(const fs::path& p, std::uint64_t o, std::string_view d) override {
        return real_.writeAt(p, o, d);
    }
    Status append(const fs::path& p, std::string_view d, std::size_t r) override {
        return real_.append(p, d, r);
    }
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override {
        return real_.replace(t, d, s);
    }
    Status recover(const fs::path& d) override { return real_.recover(d); }
    Status touch(const fs::path& p) override { return real_.touch(p); }
    Status remove(const fs::path& p) override { return real_.remove(p); }
    Status makeDirs(const fs::path& p) override { return real_.makeDirs(p); }
    std::vector<DirEntry> list(const fs::path& d) override { return real_.list(d); }
    std::optional<FileIdentity> identity(const fs::path& p) override { return real_.identity(p); }

protected:
    Storage& real() { return real_; }

private:
    Storage& real_;
    Storage* previous_;
};

} // namespace kd::test
