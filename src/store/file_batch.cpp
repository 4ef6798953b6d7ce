#include "file_batch.h"

#include "record_file.h"

namespace kd {

Status FileBatch::load(const fs::path& path, std::size_t recordSize, std::string*& records,
                       int maxRecords) {
    // Paths are compared as written, so callers must spell a file the same way each time. For a
    // file already loaded, recordSize and maxRecords are not looked at.
    for (File& f : files_)
        if (f.path == path) {
            records = &f.records;
            return Status::Ok();
        }
    File f;
    f.path = path;
    f.recordSize = recordSize;
    const auto len = storage().size(path);
    f.existed = len.has_value();
    if (len) {
        if (*len / recordSize > static_cast<std::uint64_t>(maxRecords))
            return Status::Fail(path.string() + " is larger than it can be");
        if (Status s = storage().readAll(path, f.original); !s) return s;
        // A read of another length than the size asked for beforehand is refused, since committing
        // it could lose records.
        if (f.original.size() != *len) return Status::Fail(path.string() + " cannot be read");
    }
    f.records = f.original.substr(0, f.original.size() - f.original.size() % recordSize);
    files_.push_back(std::move(f));
    records = &files_.back().records;
    return Status::Ok();
}

int FileBatch::changedFiles() const {
    int n = 0;
    for (const File& f : files_)
        if (f.records != f.original) ++n;
    return n;
}

Status FileBatch::commit(const fs::path& scratch) {
    std::vector<const File*> written;
    for (const File& f : files_) {
        if (f.records == f.original) continue;
        Status s = RecordFile(f.path, f.recordSize).replaceAll(f.records, scratch);
        if (!s) {
            std::string why = s.error();
            for (const File* w : written) {
                const Status back =
                    w->existed ? RecordFile(w->path, w->recordSize).replaceAll(w->original, scratch)
                               : storage().remove(w->path);
                if (!back)
                    why +=
                        "; " + w->path.string() + " keeps the new changes (" + back.error() + ")";
            }
            return Status::Fail(why);
        }
        written.push_back(&f);
    }
    return Status::Ok();
}

} // namespace kd
