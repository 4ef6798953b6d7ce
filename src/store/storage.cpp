#include "storage.h"
#include "digest.h"

#include "syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {

namespace sys {

namespace {
// Asked before each call made through the x wrappers below; null lets them all run.
Hook* hook = nullptr;

// 0 when the call may run; otherwise errno is set and the call fails.
int gate(Call c, std::size_t* len = nullptr) {
    if (!hook) return 0;
    // The length goes in by pointer, so the hook can also change how much a read or write asks
    // for.
    const int e = hook->before(c, len);
    if (e) errno = e;
    return e;
}
} // namespace

// Indexed by the numeric value of Call, so the names must stay in the order of that enum.
const char* callName(Call c) {
    static const char* const names[] = {"open",  "fstat",    "stat",   "read",   "write", "fsync",
                                        "close", "truncate", "rename", "unlink", "link",  "chmod"};
    return names[static_cast<int>(c)];
}

// Gives back the previous hook so the caller can restore it later.
Hook* setHook(Hook* h) {
    return std::exchange(hook, h);
}

} // namespace sys

namespace {

using sys::Call;
using sys::gate;

int xopen(const fs::path& p, int flags, mode_t mode = 0) {
    if (gate(Call::Open)) return -1;
    return ::open(p.c_str(), flags | O_CLOEXEC, mode);
}
int xfstat(int fd, struct stat* st) {
    return gate(Call::Fstat) ? -1 : ::fstat(fd, st);
}
// A link is looked at, never what it names.
int xstat(const fs::path& p, struct stat* st) {
    return gate(Call::Stat) ? -1 : ::lstat(p.c_str(), st);
}
ssize_t xpread(int fd, char* buf, std::size_t len, off_t off) {
    if (gate(Call::Read, &len)) return -1;
    return ::pread(fd, buf, len, off);
}
ssize_t xpwrite(int fd, const char* buf, std::size_t len, off_t off) {
    if (gate(Call::Write, &len)) return -1;
    return ::pwrite(fd, buf, len, off);
}
int xfsync(int fd) {
    return gate(Call::Fsync) ? -1 : ::fsync(fd);
}
int xclose(int fd) {
    if (gate(Call::Close)) {
        const int e = errno;
        ::close(fd); // the descriptor goes either way
        errno = e;
        return -1;
    }
    return ::close(fd);
}
int xftruncate(int fd, off_t len) {
    return gate(Call::Truncate) ? -1 : ::ftruncate(fd, len);
}
int xfchmod(int fd, mode_t mode) {
    return gate(Call::Chmod) ? -1 : ::fchmod(fd, mode);
}
int xrename(const fs::path& a, const fs::path& b) {
    return gate(Call::Rename) ? -1 : ::rename(a.c_str(), b.c_str());
}
int xunlink(const fs::path& p) {
    return gate(Call::Unlink) ? -1 : ::unlink(p.c_str());
}
int xlink(const fs::path& a, const fs::path& b) {
    return gate(Call::Link) ? -1 : ::link(a.c_str(), b.c_str());
}

// errno of a name that is there but is no plain file (a link, a pipe, a
// device, a folder): such a name is never opened for its bytes.
constexpr int kNotPlain = EMEDIUMTYPE;

// True for the errno of an open that met such a name (a link refused by
// O_NOFOLLOW included).
bool notPlainError(int e) {
    return e == ELOOP || e == kNotPlain;
}

Status errnoFail(const char* what, const fs::path& p) {
    if (notPlainError(errno))
        return Status::Fail(p.string() + " is not a file but a link, a pipe or a device; not used");
    return Status::Fail(std::string(what) + " " + p.string() + ": " + std::strerror(errno));
}

// A bare file name has an empty parent, which cannot be opened; "." stands for the same folder.
fs::path folderOf(const fs::path& p) {
    fs::path d = p.parent_path();
    return d.empty() ? fs::path(".") : d;
}

// A descriptor closed when it goes out of scope unless closed with a check.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    Status close(const fs::path& p) {
        // The descriptor is given up before the close, even one that fails, so the destructor
        // cannot close a number that may by then belong to another file.
        const int fd = std::exchange(fd_, -1);
        return xclose(fd) == 0 ? Status::Ok() : errnoFail("cannot close", p);
    }

private:
    int fd_;
};

// Every file of a folder is opened here: without following a link and
// without waiting on a pipe, and refused unless it is a plain file, so a
// folder someone handed over can neither send a write through a link nor
// hold an open for ever. -1 with errno set on failure (kNotPlain for a name
// that is no plain file); st, when given, receives the file's status.
int openPlain(const fs::path& p, int flags, mode_t mode = 0, struct stat* st = nullptr) {
    const int fd = xopen(p, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        if (errno == ENXIO) errno = kNotPlain; // a pipe opened for writing with no reader
        return -1;
    }
    struct stat own {};
    struct stat& s = st ? *st : own;
    const int e = xfstat(fd, &s) != 0 ? errno : S_ISREG(s.st_mode) ? 0 : kNotPlain;
    if (e) {
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped: after 4 of 10
// bytes, the next call writes 6 at offset + 4. An interrupted call is simply repeated.
Status writeFully(int fd, std::string_view data, off_t offset, const fs::path& p) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n =
            xpwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoFail("cannot write", p);
        }
        // Treated as an error because a write that makes no progress would keep the loop going for
        // ever.
        if (n == 0) return Status::Fail("cannot write " + p.string() + ": short write");
        done += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

// Exactly len bytes at offset into buf, or an error.
Status readFully(int fd, char* buf, std::size_t len, off_t offset, const fs::path& p) {
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = xpread(fd, buf + got, len - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoFail("cannot read", p);
        }
        // The end came before the length measured earlier, so the bytes so far are not passed off
        // as the whole.
        if (n == 0) return Status::Fail("cannot read " + p.string() + ": file shrank");
        got += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

// Room for len bytes to be read into. Every byte is read over, so the room
// out already has is not zeroed first.
char* roomFor(std::string& out, std::size_t len) {
    out.resize(len);
    return out.data();
}
// With this overload readWhole can fill either kind of buffer. The bytes are unset until readFully
// has succeeded.
char* roomFor(FileBytes& out, std::size_t len) {
    return out.resizeForOverwrite(len);
}

Status readFully(int fd, std::string& out, std::size_t len, off_t offset, const fs::path& p) {
    return readFully(fd, roomFor(out, len), len, offset, p);
}

// Flushing a file does not cover its name. The folder needs its own flush before a created,
// renamed or removed entry is sure to survive a crash.
Status syncFolder(const fs::path& dir) {
    int fd = xopen(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errnoFail("cannot open folder", dir);
    Fd f(fd);
    if (xfsync(fd) != 0) return errnoFail("cannot flush folder", dir);
    return f.close(dir);
}

// A file the user made read-only (no write bit at all, as root sees it too),
// or one this user may not write.
bool isReadOnly(const fs::path& p, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

// The undo journal: what a write is about to cover, so a kill or a failure
// can put it back. Little-endian: "KDJ1", name length (4), name, existed (1),
// old length (8), offset (8), old bytes length (8), old bytes, FNV-1a (8) of
// everything before it.
struct Undo {
    // A name without its folder; recover joins it to the folder the journal lies in.
    std::string name;
    // When false, undoing means removing the file.
    bool existed = false;
    // Cutting back to this length takes away whatever the write added at the end.
    std::uint64_t oldLen = 0;
    std::uint64_t offset = 0;
    // Only the bytes that were really there; empty when the write starts at or past the old end.
    std::string old;
};

// The journal's checksum starts from an offset of its own (FNV's, one digit
// short), kept so that a journal an older run left still replays.
constexpr std::uint64_t kJournalSeed = 1469598103934665603ull;

std::uint64_t journalSum(std::string_view s) {
    return Fnv1a(s, kJournalSeed);
}

// Lowest byte first: 258 in 4 bytes is 02 01 00 00.
void putLe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool getLe(std::string_view in, std::size_t& at, int bytes, std::uint64_t& v) {
    // If at lies past the end the subtraction wraps to a huge number, and the second test catches
    // that. On failure at does not move.
    if (in.size() - at < static_cast<std::size_t>(bytes) || at > in.size()) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += static_cast<std::size_t>(bytes);
    return true;
}

std::string encodeUndo(const Undo& u) {
    std::string out = "KDJ1";
    putLe(out, u.name.size(), 4);
    out += u.name;
    putLe(out, u.existed ? 1 : 0, 1);
    putLe(out, u.oldLen, 8);
    putLe(out, u.offset, 8);
    putLe(out, u.old.size(), 8);
    out += u.old;
    putLe(out, journalSum(out), 8);
    return out;
}

enum class Journal { Partial, Whole, Foreign };

// Partial for a journal that was never written whole (its file was not
// touched); Foreign for a whole one that names anything but a plain name of
// its own folder, which no write of ours makes.
Journal decodeUndo(std::string_view in, Undo& u) {
    if (in.size() < 4 + 8 || in.substr(0, 4) != "KDJ1") return Journal::Partial;
    std::size_t end = in.size() - 8, at = end;
    std::uint64_t sum = 0;
    if (!getLe(in, at, 8, sum) || sum != journalSum(in.substr(0, end))) return Journal::Partial;
    in = in.substr(0, end);
    at = 4;
    std::uint64_t nameLen = 0, existed = 0, oldSize = 0;
    if (!getLe(in, at, 4, nameLen) || nameLen > in.size() - at) return Journal::Partial;
    u.name = std::string(in.substr(at, nameLen));
    at += nameLen;
    if (!getLe(in, at, 1, existed) || !getLe(in, at, 8, u.oldLen) || !getLe(in, at, 8, u.offset) ||
        !getLe(in, at, 8, oldSize) || oldSize != in.size() - at)
        return Journal::Partial;
    u.existed = existed != 0;
    u.old = std::string(in.substr(at));
    // Only a plain name in the journal's own folder is ever touched.
    const bool plain = !u.name.empty() && u.name != "." && u.name != ".." &&
                       u.name != kJournalName && u.name.find('/') == std::string::npos &&
                       u.name.find('\0') == std::string::npos;
    return plain ? Journal::Whole : Journal::Foreign;
}

// Puts back what the journal kept: the old bytes, the old length, or no file.
Status undo(const fs::path& target, const Undo& u) {
    if (!u.existed) {
        if (xunlink(target) != 0 && errno != ENOENT) return errnoFail("cannot remove", target);
        return Status::Ok();
    }
    int fd = openPlain(target, O_WRONLY);
    if (fd < 0) return errnoFail("cannot open", target);
    Fd f(fd);
    if (Status s = writeFully(fd, u.old, static_cast<off_t>(u.offset), target); !s) return s;
    if (xftruncate(fd, static_cast<off_t>(u.oldLen)) != 0) return errnoFail("cannot cut", target);
    if (xfsync(fd) != 0) return errnoFail("cannot flush", target);
    return f.close(target);
}

Status writeJournal(const fs::path& journal, const Undo& u) {
    int fd = openPlain(journal, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return errnoFail("cannot create", journal);
    Fd f(fd);
    if (Status s = writeFully(fd, encodeUndo(u), 0, journal); !s) return s;
    if (xfsync(fd) != 0) return errnoFail("cannot flush", journal);
    if (Status s = f.close(journal); !s) return s;
    return syncFolder(folderOf(journal));
}

// Removing the journal is what makes a write final: from then on recover finds nothing to take
// back.
Status clearJournal(const fs::path& journal) {
    if (xunlink(journal) != 0 && errno != ENOENT) return errnoFail("cannot remove", journal);
    return syncFolder(folderOf(journal));
}

class FileSystemStorage final : public Storage {
public:
    // Gives nothing both for a missing file and for an error; length keeps the two apart.
    std::optional<std::uint64_t> size(const fs::path& path) override {
        std::optional<std::uint64_t> len;
        if (!length(path, len)) return std::nullopt;
        return len;
    }

    Status length(const fs::path& path, std::optional<std::uint64_t>& out) override {
        out.reset();
        recoverIfDirty(path);
        struct stat st {};
        if (xstat(path, &st) != 0)
            return errno == ENOENT ? Status::Ok() : errnoFail("cannot look at", path);
        if (!S_ISREG(st.st_mode)) return Status::Fail(path.string() + " is not a file");
        out = static_cast<std::uint64_t>(st.st_size);
        return Status::Ok();
    }

    Status readAll(const fs::path& path, std::string& out) override {
        recoverIfDirty(path);
        bool exists = false;
        return readWhole(path, out, exists);
    }

    Status readAllInto(const fs::path& path, FileBytes& out) override {
        recoverIfDirty(path);
        bool exists = false;
        return readWhole(path, out, exists);
    }

    std::optional<FileIdentity> identity(const fs::path& path) override {
        recoverIfDirty(path);
        struct stat st {};
        const int fd = openPlain(path, O_RDONLY, 0, &st);
        if (fd < 0) return std::nullopt;
        Fd f(fd);
        FileIdentity id;
        id.device = static_cast<std::uint64_t>(st.st_dev);
        id.inode = static_cast<std::uint64_t>(st.st_ino);
        id.size = static_cast<std::uint64_t>(st.st_size);
        id.modifiedNs =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        id.changedNs =
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        id.mode = st.st_mode & 07777;
        return id;
    }

    Status readAt(const fs::path& path, std::uint64_t offset, std::size_t len,
                  std::string& out) override {
        out.assign(len, '\0');
        recoverIfDirty(path);
        int fd = openPlain(path, O_RDONLY);
        if (fd < 0) {
            out.clear();
            return errno == ENOENT ? Status::Ok() : errnoFail("cannot open", path);
        }
        Fd f(fd);
        std::size_t got = 0;
        while (got < len) {
            ssize_t n = xpread(fd, out.data() + got, len - got, static_cast<off_t>(offset + got));
            if (n < 0) {
                if (errno == EINTR) continue;
                out.clear();
                return errnoFail("cannot read", path);
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return Status::Ok();
    }

    Status writeAt(const fs::path& path, std::uint64_t offset, std::string_view data) override {
        // The record size of 0 is never divided by, because an offset is given.
        return journaledWrite(path, offset, 0, data);
    }

    Status append(const fs::path& path, std::string_view data, std::size_t recordSize) override {
        if (recordSize == 0) return Status::Fail("bad record size");
        return journaledWrite(path, std::nullopt, recordSize, data);
    }

    Status appendAt(const fs::path& path, std::string_view data, std::size_t recordSize,
                    std::uint64_t& at) override {
        if (recordSize == 0) return Status::Fail("bad record size");
        return journaledWrite(path, std::nullopt, recordSize, data, &at);
    }

    Status replace(const fs::path& target, std::string_view data,
                   const fs::path& scratch) override {
        return replaceFile(target, scratch, std::nullopt,
                           [&](int fd) { return writeFully(fd, data, 0, scratch); });
    }

    Status replaceWithMode(const fs::path& target, std::string_view data, const fs::path& scratch,
                           unsigned mode) override {
        return replaceFile(target, scratch, mode & 07777,
                           [&](int fd) { return writeFully(fd, data, 0, scratch); });
    }

    Status replaceStreamed(const fs::path& target, const fs::path& scratch,
                           std::optional<unsigned> mode,
                           const std::function<Status(const ChunkWriter&)>& produce) override {
        std::optional<mode_t> m;
        if (mode) m = *mode & 07777;
        return replaceFile(target, scratch, m, [&](int fd) {
            // Small pieces are gathered into writes of a bounded size.
            constexpr std::size_t kChunk = 256u << 10;
            std::string pending;
            pending.reserve(kChunk);
            off_t at = 0;
            const auto flush = [&]() -> Status {
                if (Status s = writeFully(fd, pending, at, scratch); !s) return s;
                at += static_cast<off_t>(pending.size());
                pending.clear();
                return Status::Ok();
            };
            const ChunkWriter write = [&](std::string_view piece) -> Status {
                if (pending.size() + piece.size() > kChunk && !pending.empty())
                    if (Status s = flush(); !s) return s;
                if (piece.size() >= kChunk) {
                    if (Status s = writeFully(fd, piece, at, scratch); !s) return s;
                    at += static_cast<off_t>(piece.size());
                    return Status::Ok();
                }
                pending += piece;
                return Status::Ok();
            };
            if (Status s = produce(write); !s) return s;
            return flush();
        });
    }

    // mode, when given, is the new file's; otherwise it keeps target's. fill
    // writes the scratch file's bytes.
    Status replaceFile(const fs::path& target, const fs::path& scratch, std::optional<mode_t> mode,
                       const std::function<Status(int fd)>& fill) {
        const fs::path dir = folderOf(target);
        if (Status s = recover(dir); !s) return s;
        struct stat st {};
        const bool existed = xstat(target, &st) == 0;
        if (!existed && errno != ENOENT) return errnoFail("cannot look at", target);
        if (existed && !S_ISREG(st.st_mode))
            return Status::Fail(target.string() + " is not a file");
        if (existed && isReadOnly(target, st))
            return Status::Fail(target.string() + " is read-only");

        if (!mode && existed) mode = st.st_mode & 07777;
        Status s = writeScratch(scratch, mode, fill);
        if (!s) {
            ::unlink(scratch.c_str());
            return s;
        }
        // A second name for the old file, so a rename the folder cannot make
        // durable can be taken back.
        const fs::path keep = fs::path(scratch).concat(".old");
        ::unlink(keep.c_str());
        const bool kept = existed && xlink(target, keep) == 0;
        if (xrename(scratch, target) != 0) {
            s = errnoFail("cannot rename onto", target);
            ::unlink(scratch.c_str());
        } else if (s = syncFolder(dir); !s) {
            if (kept)
                ::rename(keep.c_str(), target.c_str());
            else if (!existed)
                ::unlink(target.c_str());
            (void)syncFolder(dir);
        }
        if (kept) ::unlink(keep.c_str());
        return s;
    }

    Status recover(const fs::path& dir) override {
        const fs::path journal = dir / kJournalName;
        std::string bytes;
        bool exists = false, notPlain = false;
        if (Status s = readWhole(journal, bytes, exists, &notPlain); !s) {
            // No write of ours leaves a link or a pipe there: it goes unread,
            // so the folder can be written again, and the caller is told.
            if (notPlain) (void)clearJournal(journal);
            return s;
        }
        if (!exists) {
            markDirty(dir, false);
            return Status::Ok(); // nothing unfinished
        }
        Undo u;
        Status refused;
        // A journal that is not whole was cut short before its file was touched.
        switch (decodeUndo(bytes, u)) {
        case Journal::Partial: break;
        case Journal::Foreign:
            refused = Status::Fail(journal.string() +
                                   " names a file outside its folder: nothing was undone");
            break;
        case Journal::Whole: {
            // The journal's own open refuses a link too; looking first keeps
            // a removal from reaching one.
            struct stat st {};
            if (xstat(dir / u.name, &st) == 0 && !S_ISREG(st.st_mode)) {
                refused = Status::Fail((dir / u.name).string() +
                                       " is not a file but a link, a pipe or a device; the "
                                       "unfinished write to it was not undone");
                break;
            }
            if (Status s = undo(dir / u.name, u); !s) return s;
            break;
        }
        }
        if (Status s = clearJournal(journal); !s) return s;
        markDirty(dir, false);
        return refused;
    }

    Status touch(const fs::path& path) override {
        struct stat st {};
        if (xstat(path, &st) == 0)
            return S_ISREG(st.st_mode) ? Status::Ok()
                                       : Status::Fail(path.string() + " is not a file");
        int fd = openPlain(path, O_WRONLY | O_CREAT, 0644);
        if (fd < 0) return errnoFail("cannot create", path);
        Fd f(fd);
        return f.close(path);
    }

    Status remove(const fs::path& path) override {
        if (xunlink(path) != 0)
            return errno == ENOENT ? Status::Ok() : errnoFail("cannot remove", path);
        return syncFolder(folderOf(path));
    }

    Status makeDirs(const fs::path& path) override {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) return Status::Fail("cannot create " + path.string() + ": " + ec.message());
        return Status::Ok();
    }

    std::vector<DirEntry> list(const fs::path& dir) override {
        std::vector<DirEntry> out;
        (void)listFolder(dir, out);
        return out;
    }

    Status listFolder(const fs::path& dir, std::vector<DirEntry>& out) override {
        out.clear();
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            DirEntry e;
            e.name = it->path().filename().string();
            std::error_code ec2;
            // A link to a file counts as one, so a copy or an import of it is
            // refused and told rather than passed over.
            e.isFile = it->is_regular_file(ec2);
            e.hidden = !e.name.empty() && e.name[0] == '.';
            out.push_back(std::move(e));
        }
        if (!ec) return Status::Ok();
        out.clear();
        return Status::Fail("cannot list " + dir.string() + ": " + ec.message());
    }

private:
    // notPlain, when given, is set for a name that is there but no plain file.
    template <class Bytes>
    static Status readWhole(const fs::path& path, Bytes& out, bool& exists,
                            bool* notPlain = nullptr) {
        bool ignored = false;
        if (!notPlain) notPlain = &ignored;
        // out keeps its bytes until the read: a caller reading the same file
        // again into the same string pays for no zeroing of it.
        const auto fail = [&out](Status s) {
            out.clear();
            return s;
        };
        exists = false;
        struct stat st {};
        int fd = openPlain(path, O_RDONLY, 0, &st);
        if (fd < 0) {
            if (notPlainError(errno)) *notPlain = true;
            return fail(errno == ENOENT ? Status::Ok() : errnoFail("cannot open", path));
        }
        exists = true;
        Fd f(fd);
        const auto len = static_cast<std::uint64_t>(st.st_size);
        if (len > kMaxFileBytes)
            return fail(
                Status::Fail(path.string() + " is too large (" + std::to_string(len) + " bytes)"));
        const auto n = static_cast<std::size_t>(len);
        if (Status s = readFully(fd, roomFor(out, n), n, 0, path); !s) return fail(s);
        return Status::Ok();
    }

    // A folder whose last failed write could not be undone at once: its
    // journal is replayed before anything there is read again.
    void recoverIfDirty(const fs::path& path) {
        bool dirty = false;
        {
            const std::lock_guard<std::mutex> held(dirtyLock_);
            dirty = !dirty_.empty() && dirty_.count(folderOf(path).string());
        }
        if (dirty) (void)recover(folderOf(path));
    }

    void markDirty(const fs::path& dir, bool dirty) {
        const std::lock_guard<std::mutex> held(dirtyLock_);
        if (dirty)
            dirty_.insert(dir.string());
        else
            dirty_.erase(dir.string());
    }

    // written, when given, receives the offset the data went to.
    Status journaledWrite(const fs::path& path, std::optional<std::uint64_t> at,
                          std::size_t recordSize, std::string_view data,
                          std::uint64_t* written = nullptr) {
        const fs::path dir = folderOf(path);
        if (Status s = recover(dir); !s) return s;
        struct stat st {};
        const bool existed = xstat(path, &st) == 0;
        if (!existed && errno != ENOENT) return errnoFail("cannot look at", path);
        if (existed && !S_ISREG(st.st_mode)) return Status::Fail(path.string() + " is not a file");
        if (existed && isReadOnly(path, st)) return Status::Fail(path.string() + " is read-only");

        int fd = openPlain(path, O_RDWR | O_CREAT, 0644, &st);
        if (fd < 0) {
            const Status s = errnoFail("cannot open", path);
            if (!existed) ::unlink(path.c_str());
            return s;
        }
        Fd f(fd);
        Undo u;
        u.name = path.filename().string();
        u.existed = existed;
        Status s;
        u.oldLen = static_cast<std::uint64_t>(st.st_size);
        u.offset = at ? *at : u.oldLen - u.oldLen % recordSize;
        if (u.offset < u.oldLen)
            s = readFully(
                fd, u.old,
                static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), u.oldLen - u.offset)),
                static_cast<off_t>(u.offset), path);
        const fs::path journal = dir / kJournalName;
        if (s) s = writeJournal(journal, u);
        if (!s) {
            // The file is as it was (at most created empty): no undo needed,
            // and a failed close changes nothing the caller is told.
            (void)f.close(path);
            ::unlink(journal.c_str());
            if (!existed) ::unlink(path.c_str());
            return s;
        }
        s = writeFully(fd, data, static_cast<off_t>(u.offset), path);
        if (s && xfsync(fd) != 0) s = errnoFail("cannot flush", path);
        if (Status c = f.close(path); s && !c) s = c;
        if (s) s = clearJournal(journal);
        if (!s) {
            if (undo(path, u) && clearJournal(journal)) return s;
            markDirty(dir, true); // the journal stays for the next try
        }
        if (s && written) *written = u.offset;
        return s;
    }

    static Status writeScratch(const fs::path& scratch, std::optional<mode_t> mode,
                               const std::function<Status(int fd)>& fill) {
        int fd = openPlain(scratch, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return errnoFail("cannot create", scratch);
        Fd f(fd);
        if (mode && xfchmod(fd, *mode) != 0) return errnoFail("cannot set the mode of", scratch);
        if (Status s = fill(fd); !s) return s;
        if (xfsync(fd) != 0) return errnoFail("cannot flush", scratch);
        return f.close(scratch);
    }

    // A reader may run on a worker thread (an import being checked).
    std::mutex dirtyLock_;
    // Held in memory only. A journal left by an earlier process is found by the next write there
    // or by a direct call of recover.
    std::set<std::string> dirty_;
};

// Built on first use, so it is ready even for code that runs before main.
FileSystemStorage& realStorage() {
    static FileSystemStorage s;
    return s;
}

// Null means the real file system. The pointer is only borrowed, so the object must outlive its
// time here.
Storage* current = nullptr;

} // namespace

FileBytes::FileBytes(std::string_view bytes) {
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(resizeForOverwrite(bytes.size()), bytes.data(), bytes.size());
}

// Grows but never shrinks the block: going from 100 bytes to 40 and back to 100 allocates once.
// Growth drops the old contents.
char* FileBytes::resizeForOverwrite(std::size_t n) {
    if (n > capacity_) {
        data_.reset(); // the old memory goes before the new is taken
        // Memory from the aligned operator new has to be released by the matching aligned delete,
        // so data_ needs a deleter that does so.
        data_.reset(static_cast<char*>(::operator new[](n, kAlign)));
        capacity_ = n;
    }
    size_ = n;
    return data_.get();
}

// Fallback for a storage without its own version; it goes through a string and so copies the bytes
// once more.
Status Storage::readAllInto(const fs::path& path, FileBytes& out) {
    std::string bytes;
    const Status s = readAll(path, bytes);
    out = FileBytes(bytes);
    return s;
}

std::optional<FileIdentity> Storage::identity(const fs::path&) {
    return std::nullopt;
}

Status Storage::replaceWithMode(const fs::path& target, std::string_view data,
                                const fs::path& scratch, unsigned) {
    return replace(target, data, scratch);
}

Status Storage::replaceStreamed(const fs::path& target, const fs::path& scratch,
                                std::optional<unsigned> mode,
                                const std::function<Status(const ChunkWriter&)>& produce) {
    std::string bytes;
    if (Status s = produce([&](std::string_view piece) {
            bytes += piece;
            return Status::Ok();
        });
        !s)
        return s;
    return mode ? replaceWithMode(target, bytes, scratch, *mode) : replace(target, bytes, scratch);
}

Status Storage::listFolder(const fs::path& dir, std::vector<DirEntry>& out) {
    out = list(dir);
    return Status::Ok();
}

// Works out the offset with the same rounding as journaledWrite, so it is right only if append
// rounds that way too and nothing changes the file between the two calls.
Status Storage::appendAt(const fs::path& path, std::string_view data, std::size_t recordSize,
                         std::uint64_t& at) {
    if (recordSize == 0) return Status::Fail("bad record size");
    std::optional<std::uint64_t> len;
    if (Status s = length(path, len); !s) return s;
    at = len ? *len - *len % recordSize : 0;
    return append(path, data, recordSize);
}

Storage& storage() {
    return current ? *current : realStorage();
}

// Null brings back the real file system. The result may be null as well, and can be passed in
// again to restore what was set.
Storage* setStorage(Storage* s) {
    Storage* old = current;
    current = s;
    return old;
}

Storage& fileSystemStorage() {
    return realStorage();
}

void OpenForAccess(const fs::path& path) {
    (void)storage().touch(path);
}

Status copyFileSafely(const fs::path& from, const fs::path& to, const fs::path& scratch) {
    Storage& st = storage();
    std::optional<std::uint64_t> len;
    if (Status s = st.length(from, len); !s) return s;
    if (!len) return Status::Fail("missing " + from.string());
    // The copy is as private as its source.
    const std::optional<FileIdentity> id = st.identity(from);
    std::string bytes;
    if (Status s = st.readAll(from, bytes); !s) return s;
    return id ? st.replaceWithMode(to, bytes, scratch, id->mode) : st.replace(to, bytes, scratch);
}

} // namespace kd
