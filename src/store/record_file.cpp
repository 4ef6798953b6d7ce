#include "record_file.h"

namespace kd {

RecordFile::RecordFile(fs::path path, std::size_t recordSize)
    : path_(std::move(path)), size_(recordSize) {}

int RecordFile::count() const {
    auto len = storage().size(path_);
    if (!len) return 0;
    return static_cast<int>(*len / size_);
}

std::string RecordFile::read(int n) const {
    std::string out;
    if (n >= 1) {
        storage().readAt(path_, static_cast<std::uint64_t>(n - 1) * size_, size_, out);
    }
    if (out.size() < size_) out.assign(size_, '\0'); // beyond the end or a partial tail
    return out;
}

Status RecordFile::readExisting(int n, std::string& out) const {
    out.clear();
    if (n < 1) return Status::Fail("bad record number");
    if (Status s = storage().readAt(path_, static_cast<std::uint64_t>(n - 1) * size_, size_, out);
        !s)
        return s;
    if (out.size() < size_)
        return Status::Fail("no record " + std::to_string(n) + " in " + path_.string());
    return Status::Ok();
}

std::string RecordFile::readAllBytes() const {
    std::string bytes;
    storage().readAll(path_, bytes);
    bytes.resize(bytes.size() - bytes.size() % size_);
    return bytes;
}

std::vector<std::string> RecordFile::readAll() const {
    std::string bytes = readAllBytes();
    std::vector<std::string> out;
    out.reserve(bytes.size() / size_);
    for (std::size_t off = 0; off < bytes.size(); off += size_)
        out.emplace_back(bytes, off, size_);
    return out;
}

std::string RecordFile::fit(std::string_view rec) const {
    std::string r(rec.substr(0, size_));
    r.resize(size_, '\0');
    return r;
}

Status RecordFile::append(std::string_view rec) const {
    return storage().writeAt(path_, static_cast<std::uint64_t>(count()) * size_, fit(rec));
}

Status RecordFile::overwrite(int n, std::string_view rec) const {
    if (n < 1) return Status::Fail("bad record number");
    return storage().writeAt(path_, static_cast<std::uint64_t>(n - 1) * size_, fit(rec));
}

Status RecordFile::remove(int n, const fs::path& scratch) const {
    std::string bytes = readAllBytes();
    const std::size_t recs = bytes.size() / size_;
    if (n >= 1 && static_cast<std::size_t>(n) <= recs)
        bytes.erase(static_cast<std::size_t>(n - 1) * size_, size_);
    return storage().replace(path_, bytes, scratch);
}

Status RecordFile::replaceAll(std::string_view bytes, const fs::path& scratch) const {
    return storage().replace(path_, bytes, scratch);
}

} // namespace kd
