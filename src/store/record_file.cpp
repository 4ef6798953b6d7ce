#include "record_file.h"

#include "problems.h"

namespace kd {

namespace {
// The reason of a storage failure without the path it names.
std::string reason(const Status& s) {
    // The last ": " counts, so "a: b: c" gives "c"; text without one is kept whole.
    const auto at = s.error().rfind(": ");
    return at == std::string::npos ? s.error() : s.error().substr(at + 2);
}

// The same for "<path> is read-only" and the like.
std::string reasonAbout(const fs::path& path, const Status& s) {
    const std::string named = path.string() + " ";
    // rfind with position 0 is a test for a prefix. For the path "x.vqc", "x.vqc is read-only"
    // gives "is read-only"; a message with ": " in it goes to reason instead.
    if (s.error().rfind(named, 0) == 0 && s.error().find(": ") == std::string::npos)
        return s.error().substr(named.size());
    return reason(s);
}
} // namespace

void ReportUnreadable(const fs::path& path, const Status& why, const char* done) {
    if (why.error().find(" is too large") != std::string::npos)
        ReportFileProblem(path, "is far too large to be a data file", "not read");
    else if (why.error().find(" is not a file") != std::string::npos)
        ReportFileProblem(path, "is a link, a folder or other non-file", done);
    else
        ReportFileProblem(path, "cannot be read (" + reason(why) + ")", done);
}

void ReportNotSaved(const fs::path& path, const Status& why, const char* done) {
    ReportFileProblem(path, "could not be saved (" + reasonAbout(path, why) + ")", done);
}

RecordFile::RecordFile(fs::path path, std::size_t recordSize)
    : path_(std::move(path)), size_(recordSize) {}

Status RecordFile::count(int& out) const {
    out = 0;
    std::optional<std::uint64_t> len;
    if (Status s = storage().length(path_, len); !s) return s;
    // Integer division drops a partial tail: 1000 bytes of 392-byte records count as 2.
    if (len) out = static_cast<int>(*len / size_);
    return Status::Ok();
}

int RecordFile::count() const {
    int n = 0;
    if (Status s = count(n); !s) ReportUnreadable(path_, s, kShownEmpty);
    return n;
}

std::string RecordFile::read(int n) const {
    std::string out;
    if (n >= 1) {
        // An empty result is a record beyond the end and passes without a report; 1 to size_ - 1
        // bytes are a partial record and are reported.
        Status s = storage().readAt(path_, static_cast<std::uint64_t>(n - 1) * size_, size_, out);
        if (!s)
            ReportUnreadable(path_, s, kDefaultsUsed);
        else if (!out.empty() && out.size() < size_)
            ReportFileProblem(path_, "ends in a partial record", kDefaultsUsed);
    }
    // assign, unlike resize, also drops the bytes of a partial record, so callers get size_ bytes
    // that are either a whole record or all zero.
    if (out.size() < size_) out.assign(size_, '\0'); // beyond the end or a partial tail
    return out;
}

Status RecordFile::readExisting(int n, std::string& out) const {
    out.clear();
    if (n < 1) return Status::Fail("bad record number");
    if (Status s = storage().readAt(path_, static_cast<std::uint64_t>(n - 1) * size_, size_, out);
        !s)
        return s;
    // out may hold part of a record here, so callers must not use it after an error.
    if (out.size() < size_)
        return Status::Fail("no record " + std::to_string(n) + " in " + path_.string());
    return Status::Ok();
}

namespace {
// The overloads of readAllOf and cutTo let readShown serve std::string and FileBytes with one
// body.
Status readAllOf(const fs::path& path, std::string& out) {
    return storage().readAll(path, out);
}
Status readAllOf(const fs::path& path, FileBytes& out) {
    return storage().readAllInto(path, out);
}
void cutTo(std::string& bytes, std::size_t n) {
    bytes.resize(n);
}
void cutTo(FileBytes& bytes, std::size_t n) {
    bytes.truncate(n);
}

template <class Bytes> void readShown(const fs::path& path, std::size_t size, Bytes& bytes) {
    if (Status s = readAllOf(path, bytes); !s) {
        ReportUnreadable(path, s, kShownEmpty);
        // Clears whatever a failed read left in the buffer, since the caller gets no Status to
        // warn it.
        cutTo(bytes, 0);
        return;
    }
    if (bytes.size() % size) {
        ReportFileProblem(
            path, "ends in a partial record (" + std::to_string(bytes.size() % size) + " bytes)",
            kReadAsFarAsWhole);
        // With 392-byte records, 1000 bytes have 216 left over and are cut to 784.
        cutTo(bytes, bytes.size() - bytes.size() % size);
    }
}
} // namespace

Status RecordFile::readWhole(std::string& out) const {
    if (Status s = storage().readAll(path_, out); !s) return s;
    // Cuts the tail as readShown does, but without a report.
    out.resize(out.size() - out.size() % size_);
    return Status::Ok();
}

std::string RecordFile::readAllBytes() const {
    std::string bytes;
    readShown(path_, size_, bytes);
    return bytes;
}

void RecordFile::readAllBytes(FileBytes& out) const {
    readShown(path_, size_, out);
}

std::vector<std::string> RecordFile::readAll() const {
    std::string bytes = readAllBytes();
    std::vector<std::string> out;
    out.reserve(bytes.size() / size_);
    // readAllBytes returns a multiple of size_, so the last slice is as full as the others.
    for (std::size_t off = 0; off < bytes.size(); off += size_)
        out.emplace_back(bytes, off, size_);
    return out;
}

std::string RecordFile::fit(std::string_view rec) const {
    std::string r(rec.substr(0, size_));
    // Cuts or zero-fills to exactly size_; another length would shift the records that follow.
    r.resize(size_, '\0');
    return r;
}

Status RecordFile::append(std::string_view rec) const {
    return storage().append(path_, fit(rec), size_);
}

Status RecordFile::append(std::string_view rec, int& number) const {
    number = 0;
    std::uint64_t at = 0;
    if (Status s = storage().appendAt(path_, fit(rec), size_, at); !s) return s;
    // at is the byte offset of the new record: 784 with 392-byte records is number 3.
    number = static_cast<int>(at / size_) + 1;
    return Status::Ok();
}

Status RecordFile::overwrite(int n, std::string_view rec) const {
    if (n < 1) return Status::Fail("bad record number");
    return storage().writeAt(path_, static_cast<std::uint64_t>(n - 1) * size_, fit(rec));
}

Status RecordFile::remove(int n, const fs::path& scratch) const {
    std::string bytes;
    if (Status s = readWhole(bytes); !s) return s;
    const std::size_t recs = bytes.size() / size_;
    // Later records move down by one, so a number above n that a caller still holds now names a
    // different record.
    if (n >= 1 && static_cast<std::size_t>(n) <= recs)
        bytes.erase(static_cast<std::size_t>(n - 1) * size_, size_);
    return storage().replace(path_, bytes, scratch);
}

Status RecordFile::replaceAll(std::string_view bytes, const fs::path& scratch) const {
    return storage().replace(path_, bytes, scratch);
}

} // namespace kd
