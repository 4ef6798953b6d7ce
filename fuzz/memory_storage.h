/*
 * A map from path string to bytes answers the Storage calls here. Construction makes the object
 * the current storage and destruction puts the earlier one back, so a target declares it first,
 * plants files with put and then calls the code it tests. An absent file reads as empty with an Ok
 * status, and folders leave no trace beyond the paths of their files.
 */
#pragma once

#include "store/storage.h"

#include <map>

namespace kd::fuzz {

// Files kept in memory, so a fuzz input reaches a reader without touching the
// disk. Installed while it lives.
class MemoryStorage final : public Storage {
public:
    // Nested instances must end in reverse order, or a destroyed one would be installed again.
    MemoryStorage() : previous_(setStorage(this)) {}
    ~MemoryStorage() override { setStorage(previous_); }
    MemoryStorage(const MemoryStorage&) = delete;
    MemoryStorage& operator=(const MemoryStorage&) = delete;

    void put(const fs::path& p, std::string bytes) { files_[p.string()] = std::move(bytes); }

    std::optional<std::uint64_t> size(const fs::path& p) override {
        auto it = files_.find(p.string());
        if (it == files_.end()) return std::nullopt;
        return it->second.size();
    }
    Status length(const fs::path& p, std::optional<std::uint64_t>& out) override {
        out = size(p);
        return Status::Ok();
    }
    Status readAll(const fs::path& p, std::string& out) override {
        auto it = files_.find(p.string());
        out = it == files_.end() ? std::string() : it->second;
        if (out.size() > kMaxFileBytes) return Status::Fail(p.string() + " is too large");
        return Status::Ok();
    }
    // A read across the end is cut short: offset 8, length 5 in a 10-byte file gives 2 bytes.
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        auto it = files_.find(p.string());
        out.clear();
        if (it != files_.end() && o < it->second.size()) out = it->second.substr(o, l);
        return Status::Ok();
    }
    Status writeAt(const fs::path& p, std::uint64_t o, std::string_view d) override {
        // Random bytes can lead to a huge offset; the 16 MiB limit keeps resize from allocating up
        // to it.
        if (o > (1u << 24)) return Status::Fail("too far");
        std::string& f = files_[p.string()];
        if (f.size() < o + d.size()) f.resize(o + d.size(), '\0');
        f.replace(o, d.size(), d);
        return Status::Ok();
    }
    Status append(const fs::path& p, std::string_view d, std::size_t r) override {
        // An incomplete last record is overwritten: with 1000 bytes and r = 392, the write starts
        // at 784. r must not be zero.
        const std::size_t len = files_[p.string()].size();
        return writeAt(p, len - len % r, d);
    }
    Status replace(const fs::path& t, std::string_view d, const fs::path&) override {
        files_[t.string()] = std::string(d);
        return Status::Ok();
    }
    Status recover(const fs::path&) override { return Status::Ok(); }
    Status touch(const fs::path& p) override {
        files_.try_emplace(p.string());
        return Status::Ok();
    }
    Status remove(const fs::path& p) override {
        files_.erase(p.string());
        return Status::Ok();
    }
    Status makeDirs(const fs::path&) override { return Status::Ok(); }
    std::vector<DirEntry> list(const fs::path& dir) override {
        std::vector<DirEntry> out;
        for (const auto& [name, bytes] : files_)
            if (fs::path(name).parent_path() == dir)
                out.push_back({fs::path(name).filename().string(), true, false});
        return out;
    }

private:
    Storage* previous_;
    std::map<std::string, std::string> files_;
};

// The program folder every target uses.
inline const fs::path kFolder = "/kestrelday";

} // namespace kd::fuzz
