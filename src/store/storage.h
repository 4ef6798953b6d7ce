#pragma once

#include "status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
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

// A file's bytes read whole. Unlike a std::string's, its memory is not
// cleared before the read fills it: for a file of megabytes the clearing
// costs about as much as the read itself.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::string_view bytes);

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_.get(), size_}; }

    // Room for n bytes whose content is left for the caller to fill; the
    // memory is kept when it is large enough.
    char* resizeForOverwrite(std::size_t n);
    // Keeps the first n bytes (no more than there are).
    void truncate(std::size_t n) { size_ = n < size_ ? n : size_; }
    void clear() { size_ = 0; }

private:
    // Cache-line aligned: the kernel's copy into a buffer that starts a few
    // bytes into a page (where a large allocation lands) can be ten times
    // slower on some processors.
    static constexpr std::align_val_t kAlign{64};
    struct Release {
        void operator()(char* p) const { ::operator delete[](p, kAlign); }
    };
    std::unique_ptr<char[], Release> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// What tells one state of a file from another without reading it: any write
// to it, by any program, changes its change time and usually its
// modification time or size; a replacement gives another inode. Times are in
// nanoseconds as the file system keeps them.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    unsigned mode = 0; // the permission bits
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Every file access of the core goes through this interface so tests can make
// a chosen call fail (or stop the process there) and check what is on disk.
class Storage {
public:
    virtual ~Storage() = default;

    // Length of the file, or nothing when it does not exist or cannot be seen.
    virtual std::optional<std::uint64_t> size(const fs::path& path) = 0;
    // Length of the file; nothing when it does not exist. A file that cannot be
    // looked at, or a folder in its place, is an error.
    virtual Status length(const fs::path& path, std::optional<std::uint64_t>& out) = 0;
    // Whole file in one read. A missing file gives ok and no bytes; a file
    // larger than kMaxFileBytes is refused unread.
    virtual Status readAll(const fs::path& path, std::string& out) = 0;
    // As readAll, straight into out's memory. The default goes through readAll.
    virtual Status readAllInto(const fs::path& path, FileBytes& out);
    // Up to len bytes at offset; fewer when the file is shorter.
    virtual Status readAt(const fs::path& path, std::uint64_t offset, std::size_t len,
                          std::string& out) = 0;
    // Writes data at offset, creating the file. The bytes it covers are first
    // kept in the folder's undo journal, so a failure, or a kill at any instant
    // (once recover() has run), leaves the file as it was. Success means the
    // file and its folder are synced. A read-only file is refused.
    virtual Status writeAt(const fs::path& path, std::uint64_t offset, std::string_view data) = 0;
    // As writeAt, at the end of the last whole record of recordSize bytes
    // (a partial tail is overwritten); the length is taken from the open file.
    virtual Status append(const fs::path& path, std::string_view data, std::size_t recordSize) = 0;
    // As append; at receives the offset the data went to. The default takes
    // it from length() before calling append.
    virtual Status appendAt(const fs::path& path, std::string_view data, std::size_t recordSize,
                            std::uint64_t& at);
    // Writes scratch in full with target's permission bits, syncs it, renames
    // it over target and syncs the folder. On failure target keeps its old
    // bytes and scratch is removed. A read-only target is refused.
    virtual Status replace(const fs::path& target, std::string_view data,
                           const fs::path& scratch) = 0;
    // As replace, the file then having the permission bits mode whatever
    // target had (a copy keeps its source's, a private file is made private).
    // The default goes through replace.
    virtual Status replaceWithMode(const fs::path& target, std::string_view data,
                                   const fs::path& scratch, unsigned mode);
    // As replace (with mode, when given, as replaceWithMode), the bytes
    // handed to write by produce as they are made, so the whole file is never
    // held in memory. A failure of produce or of a write leaves target as it
    // was. The default gathers the bytes and goes through replace.
    using ChunkWriter = std::function<Status(std::string_view)>;
    virtual Status replaceStreamed(const fs::path& target, const fs::path& scratch,
                                   std::optional<unsigned> mode,
                                   const std::function<Status(const ChunkWriter&)>& produce);
    // Rolls back a write to a file of dir that a kill or an I/O error left
    // unfinished. Run on the data and settings folders before they are read.
    virtual Status recover(const fs::path& dir) = 0;
    // Creates an empty file when there is none (a random-access open).
    virtual Status touch(const fs::path& path) = 0;
    virtual Status remove(const fs::path& path) = 0;
    virtual Status makeDirs(const fs::path& path) = 0;
    virtual std::vector<DirEntry> list(const fs::path& dir) = 0;
    // As list, with an error when dir cannot be listed (list then gives an
    // empty listing). The default goes through list.
    virtual Status listFolder(const fs::path& dir, std::vector<DirEntry>& out);
    // The identity of a regular file, or nothing when it does not exist or
    // cannot be looked at. The file is opened to look at it, so a network file
    // system answers for the file as it is now. The default knows nothing.
    virtual std::optional<FileIdentity> identity(const fs::path& path);
};

// Far beyond any real data file (a month of 392-byte records is a few
// hundred KB, the contact file a few MB); larger files are not read whole.
inline constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
// The undo journal's name in each folder the storage writes to.
inline constexpr const char* kJournalName = ".kdjournal";

// The storage in use; the real file system unless a test installs another.
Storage& storage();
// Installs s (nullptr restores the real one). Returns the previous one.
Storage* setStorage(Storage* s);
// The real file system, for wrappers that forward to it.
Storage& fileSystemStorage();

// A random-access open: makes the file when there is none. Its failure is not
// reported here: the read or write that follows meets the same file and says why.
void OpenForAccess(const fs::path& path);

// Copies a file through the scratch name so a failed copy never replaces an
// older good copy with a broken one.
Status copyFileSafely(const fs::path& from, const fs::path& to, const fs::path& scratch);

} // namespace kd
