/*
 * Reads and changes a file of fixed-size contact records, and collects the address book names
 * found in them. Append and delete share one path: read the whole file, edit the bytes in memory,
 * then hand them to replaceWith(). The two overwriting methods share another: countForWrite(), a
 * read of the stored record, then an overwrite in place. The object keeps just two paths between
 * calls, so a record number can mean another contact after a delete.
 */
#include "contact_store.h"

#include "fields.h"
#include "record_file.h"

#include <algorithm>

namespace kd {

namespace {
constexpr std::size_t kRec = ContactRecord::kSize;
} // namespace

fs::path ContactFilePathIn(const fs::path& programFolder) {
    return programFolder / "data" / "addr.vqd";
}

ContactStore::ContactStore(fs::path contactFile, const fs::path& programFolder)
    : file_(std::move(contactFile)), scratch_(programFolder / "tempxxxx") {}

RecordFile ContactStore::records() const {
    return RecordFile(file_, kRec);
}

void ContactStore::open() const {
    if (!storage().size(file_)) OpenForAccess(file_);
}

int ContactStore::ContactCount() const {
    open();
    // A file over the limit shows as 100000 records here, while countForWrite() and ReadAllBytes()
    // refuse it.
    return std::min(records().count(), kMaxRecords);
}

namespace {
// The two overloads let readAllOf() fill either kind of buffer with the same checks.
void readShown(const RecordFile& f, std::string& bytes) {
    bytes = f.readAllBytes();
}
void readShown(const RecordFile& f, FileBytes& bytes) {
    f.readAllBytes(bytes);
}

template <class Bytes> Status readAllOf(const RecordFile& f, int count, Bytes& bytes) {
    bytes.clear();
    // Checked before the read, so an oversized file is not loaded into memory.
    if (count > ContactStore::kMaxRecords)
        return Status::Fail(f.path().string() + " is larger than a contact file can be");
    readShown(f, bytes);
    // A read that failed gives fewer bytes than the length promised: what
    // came is no copy of the file to write back.
    if (bytes.size() != static_cast<std::size_t>(count) * kRec) {
        // Three records promise 4878 bytes; if 3252 arrive, the buffer is emptied so that no
        // caller can take two records for the whole file.
        bytes.clear();
        return Status::Fail(f.path().string() + " cannot be read");
    }
    return Status::Ok();
}
} // namespace

Status ContactStore::ReadAllBytes(std::string& bytes) const {
    open();
    const RecordFile f = records();
    return readAllOf(f, f.count(), bytes);
}

Status ContactStore::ReadAllBytes(FileBytes& bytes) const {
    open();
    const RecordFile f = records();
    return readAllOf(f, f.count(), bytes);
}

Status ContactStore::countForWrite(int& count) const {
    open();
    if (Status s = records().count(count); !s) return s;
    if (count > kMaxRecords)
        return Status::Fail(file_.string() + " is larger than a contact file can be");
    return Status::Ok();
}

Status ContactStore::ReadContact(int n, ContactRecord& out, std::string* raw) const {
    // Both outputs are reset before the first check, so after a failure they hold nothing from an
    // earlier call.
    out = ContactRecord{};
    if (raw) raw->clear();
    if (n < 1 || n > kMaxRecords) return Status::Fail("no contact " + std::to_string(n));
    open();
    std::string bytes;
    if (Status s = records().readExisting(n, bytes); !s) return s;
    out = ContactRecord::decode(bytes);
    if (raw) *raw = std::move(bytes);
    return Status::Ok();
}

ContactRecord ContactStore::ReadContact(int n) const {
    ContactRecord r;
    if (!ReadContact(n, r)) r = ContactRecord::decode(std::string(kRec, '\0'));
    return r;
}

Status ContactStore::replaceWith(std::string_view bytes) const {
    return records().replaceAll(bytes, scratch_);
}

Status ContactStore::AppendContact(const ContactRecord& rec, int* number) const {
    std::string bytes;
    if (Status s = ReadAllBytes(bytes); !s) return s;
    // With 99999 records one more still fits; at 100000 another would make a file that
    // ReadAllBytes() refuses.
    if (bytes.size() / kRec >= static_cast<std::size_t>(kMaxRecords))
        return Status::Fail("the contact file holds as many contacts as it can");
    bytes += rec.encode();
    if (Status s = replaceWith(bytes); !s) return s;
    // Set only after the replacement succeeded: 3252 bytes plus one record is 4878, which gives
    // number 3.
    if (number) *number = static_cast<int>(bytes.size() / kRec);
    return Status::Ok();
}

Status ContactStore::WriteContact(int n, const ContactRecord& rec) const {
    int count = 0;
    if (Status s = countForWrite(count); !s) return s;
    if (n < 1 || n > count) return Status::Fail("no contact " + std::to_string(n));
    // The record it replaces must read: a file that cannot be read is not written.
    std::string stored;
    if (Status s = records().readExisting(n, stored); !s) return s;
    return records().overwrite(n, rec.encode());
}

// Stale means the caller's copy is out of date and should be read again; Failed means the file
// could not be checked or written. why is set only for Failed.
ContactStore::WriteResult ContactStore::WriteContactIfUnchanged(int n, std::string_view expected,
                                                                const ContactRecord& rec,
                                                                Status* why) const {
    const auto failed = [why](const Status& s) {
        if (why) *why = s;
        return WriteResult::Failed;
    };
    int count = 0;
    if (Status s = countForWrite(count); !s) return failed(s);
    // A number past the end counts as Stale, since the record may have been deleted after the
    // caller read it.
    if (n < 1 || n > count) return WriteResult::Stale;
    std::string stored;
    if (Status s = records().readExisting(n, stored); !s) return failed(s);
    // The whole stored record is compared, so expected should be the raw bytes that ReadContact()
    // gave, not a re-encoded record.
    if (stored != expected) return WriteResult::Stale;
    if (Status s = records().overwrite(n, rec.encode()); !s) return failed(s);
    return WriteResult::Written;
}

Status ContactStore::DeleteContact(int n) const {
    std::string bytes;
    if (Status s = ReadAllBytes(bytes); !s) return s;
    if (n < 1 || static_cast<std::size_t>(n) > bytes.size() / kRec)
        return Status::Fail("no contact " + std::to_string(n));
    // Record 3 starts at byte 3252; erasing 1626 bytes there moves the later records down.
    bytes.erase(static_cast<std::size_t>(n - 1) * kRec, kRec);
    return replaceWith(bytes);
}

Status ContactStore::DeleteAllContacts() const {
    open();
    return storage().remove(file_);
}

std::vector<std::string> BookNamesOf(std::string_view bytes) {
    // "Main" goes in first, so records that name it add no second entry.
    std::vector<std::string> names{kMainBook};
    for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
        const std::string_view name =
            trimRightView(ContactField(bytes.substr(off, kRec), ContactRecord::BookName));
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
        // name points into bytes, so the list takes its own copy.
        names.emplace_back(name);
    }
    return names;
}

Status ContactStore::ListBookNames(std::vector<std::string>& names) const {
    std::string bytes;
    Status s = ReadAllBytes(bytes);
    // After a failed read bytes is empty, so names still receives "Main" alongside the error.
    names = BookNamesOf(bytes);
    return s;
}

std::vector<std::string> ContactStore::ListBookNames() const {
    std::vector<std::string> names;
    // For showing: "Main" at least; the read already noted its problem.
    (void)ListBookNames(names);
    return names;
}

} // namespace kd
