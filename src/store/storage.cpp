#include "storage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {

namespace {

Status errnoFail(const char* what, const fs::path& p) {
    return Status::Fail(std::string(what) + " " + p.string() + ": " + std::strerror(errno));
}

class FileSystemStorage final : public Storage {
public:
    std::optional<std::uint64_t> size(const fs::path& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }

    Status readAll(const fs::path& path, std::string& out) override {
        out.clear();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? Status::Ok() : errnoFail("cannot open", path);
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
        char buf[1 << 16];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                Status s = errnoFail("cannot read", path);
                ::close(fd);
                return s;
            }
            if (n == 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        return Status::Ok();
    }

    Status readAt(const fs::path& path, std::uint64_t offset, std::size_t len,
                  std::string& out) override {
        out.assign(len, '\0');
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            out.clear();
            return errno == ENOENT ? Status::Ok() : errnoFail("cannot open", path);
        }
        size_t got = 0;
        while (got < len) {
            ssize_t n = ::pread(fd, out.data() + got, len - got, static_cast<off_t>(offset + got));
            if (n < 0) {
                if (errno == EINTR) continue;
                Status s = errnoFail("cannot read", path);
                ::close(fd);
                out.clear();
                return s;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        out.resize(got);
        return Status::Ok();
    }

    Status writeAt(const fs::path& path, std::uint64_t offset, std::string_view data) override {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return errnoFail("cannot open", path);
        struct stat st {};
        off_t oldLen = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        Status s = writeFully(fd, data, static_cast<off_t>(offset), path);
        if (s && ::fsync(fd) != 0) s = errnoFail("cannot flush", path);
        if (!s && oldLen >= 0 && static_cast<std::uint64_t>(oldLen) <= offset) {
            // The write only ever extended the file: cut it back so no torn
            // record stays behind.
            [[maybe_unused]] int r = ::ftruncate(fd, oldLen);
        }
        if (::close(fd) != 0 && s) s = errnoFail("cannot close", path);
        return s;
    }

    Status replace(const fs::path& target, std::string_view data,
                   const fs::path& scratch) override {
        int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return errnoFail("cannot create", scratch);
        Status s = writeFully(fd, data, 0, scratch);
        if (s && ::fsync(fd) != 0) s = errnoFail("cannot flush", scratch);
        if (::close(fd) != 0 && s) s = errnoFail("cannot close", scratch);
        if (s && ::rename(scratch.c_str(), target.c_str()) != 0)
            s = errnoFail("cannot rename onto", target);
        if (!s) {
            ::unlink(scratch.c_str());
            return s;
        }
        syncFolder(target.parent_path());
        return s;
    }

    Status touch(const fs::path& path) override {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return errnoFail("cannot create", path);
        ::close(fd);
        return Status::Ok();
    }

    Status remove(const fs::path& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errnoFail("cannot remove", path);
        return Status::Ok();
    }

    Status makeDirs(const fs::path& path) override {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) return Status::Fail("cannot create " + path.string() + ": " + ec.message());
        return Status::Ok();
    }

    std::vector<DirEntry> list(const fs::path& dir) override {
        std::vector<DirEntry> out;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            DirEntry e;
            e.name = it->path().filename().string();
            std::error_code ec2;
            e.isFile = it->is_regular_file(ec2);
            e.hidden = !e.name.empty() && e.name[0] == '.';
            out.push_back(std::move(e));
        }
        return out;
    }

private:
    static Status writeFully(int fd, std::string_view data, off_t offset, const fs::path& p) {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done,
                                 offset + static_cast<off_t>(done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errnoFail("cannot write", p);
            }
            if (n == 0) return Status::Fail("cannot write " + p.string() + ": short write");
            done += static_cast<size_t>(n);
        }
        return Status::Ok();
    }

    static void syncFolder(const fs::path& dir) {
        int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }
};

FileSystemStorage& realStorage() {
    static FileSystemStorage s;
    return s;
}

Storage* current = nullptr;

} // namespace

Storage& storage() {
    return current ? *current : realStorage();
}

Storage* setStorage(Storage* s) {
    Storage* old = current;
    current = s;
    return old;
}

Storage& fileSystemStorage() {
    return realStorage();
}

Status copyFileSafely(const fs::path& from, const fs::path& to, const fs::path& scratch) {
    Storage& st = storage();
    if (!st.size(from)) return Status::Fail("missing " + from.string());
    std::string bytes;
    if (Status s = st.readAll(from, bytes); !s) return s;
    return st.replace(to, bytes, scratch);
}

} // namespace kd
