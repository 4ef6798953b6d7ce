#pragma once

#include "status.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

namespace fs = std::filesystem;

struct DirEntry {
    std::string name;
    bool isFile = false;
    bool hidden = false;
};

// Every file access of the core goes through this interface so tests can make
// a chosen call fail (or stop the process there) and check what is on disk.
class Storage {
public:
    virtual ~Storage() = default;

    // Length of the file, or nothing when it does not exist.
    virtual std::optional<std::uint64_t> size(const fs::path& path) = 0;
    // Whole file in one read. A missing file gives ok and no bytes.
    virtual Status readAll(const fs::path& path, std::string& out) = 0;
    // Up to len bytes at offset; fewer when the file is shorter.
    virtual Status readAt(const fs::path& path, std::uint64_t offset, std::size_t len,
                          std::string& out) = 0;
    // Writes data at offset in one write and syncs, creating the file. A short
    // write is undone (the file is cut back to its old length) and reported.
    virtual Status writeAt(const fs::path& path, std::uint64_t offset, std::string_view data) = 0;
    // Writes scratch in full, syncs it, renames it over target and syncs the
    // folder. On failure target keeps its old bytes and scratch is removed.
    virtual Status replace(const fs::path& target, std::string_view data,
                           const fs::path& scratch) = 0;
    // Creates an empty file when there is none (a random-access open).
    virtual Status touch(const fs::path& path) = 0;
    virtual Status remove(const fs::path& path) = 0;
    virtual Status makeDirs(const fs::path& path) = 0;
    virtual std::vector<DirEntry> list(const fs::path& dir) = 0;
};

// The storage in use; the real file system unless a test installs another.
Storage& storage();
// Installs s (nullptr restores the real one). Returns the previous one.
Storage* setStorage(Storage* s);
// The real file system, for wrappers that forward to it.
Storage& fileSystemStorage();

// Copies a file through the scratch name so a failed copy never replaces an
// older good copy with a broken one.
Status copyFileSafely(const fs::path& from, const fs::path& to, const fs::path& scratch);

} // namespace kd
