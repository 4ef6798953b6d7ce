#pragma once

#include "contact_record.h"
#include "record_file.h"
#include "status.h"
#include "storage.h"

#include <string>
#include <string_view>
#include <vector>

namespace kd {

// \data\addr.vqd of a program folder.
fs::path ContactFilePathIn(const fs::path& programFolder);

// The contact file: all contacts of all address books, records numbered from
// 1 in file order. Every call opens, works and closes (creating an empty file
// when there is none). An overwrite writes the one record in place under the
// folder's undo journal; an append or a delete goes through the scratch file
// "tempxxxx" of the program folder and a whole-file replacement. Either way a
// failure or a kill leaves the file as it was. A write starts from a checked
// read (the length, the record, or the whole file): a file that cannot be
// read is never written over.
class ContactStore {
public:
    // A file beyond this many records is not read at all (reported as unreadable).
    static constexpr int kMaxRecords = 100000;

    ContactStore(fs::path contactFile, const fs::path& programFolder);

    const fs::path& path() const { return file_; }
    const fs::path& scratch() const { return scratch_; }

    // Whole records; a partial tail is no record.
    int ContactCount() const;
    // Record n; beyond the end or unreadable gives an empty record.
    ContactRecord ReadContact(int n) const;
    // Record n for a caller that relies on it: fails when it cannot be read or
    // is not in the file. raw, when given, receives its stored bytes.
    Status ReadContact(int n, ContactRecord& out, std::string* raw = nullptr) const;
    // Every whole record's bytes from one read; a trailing piece is dropped.
    Status ReadAllBytes(std::string& bytes) const;
    // The same straight into bytes' memory (the list's read of the file).
    Status ReadAllBytes(FileBytes& bytes) const;

    // Writes the record as number ContactCount() + 1, which number receives.
    Status AppendContact(const ContactRecord& rec, int* number = nullptr) const;
    // Overwrites record n, which must exist.
    Status WriteContact(int n, const ContactRecord& rec) const;
    enum class WriteResult { Written, Stale, Failed };
    // Overwrites record n only while it still holds the bytes expected (the
    // ones it was read with); Stale when it was changed or removed since.
    WriteResult WriteContactIfUnchanged(int n, std::string_view expected, const ContactRecord& rec,
                                        Status* why = nullptr) const;
    // Removes record n; every later record moves down by one number.
    Status DeleteContact(int n) const;
    // Deletes the file: every contact and every book but "Main" is gone.
    Status DeleteAllContacts() const;

    // "Main", then every other book name (trailing blanks removed, exact
    // comparison) in the order of first appearance.
    Status ListBookNames(std::vector<std::string>& names) const;
    std::vector<std::string> ListBookNames() const;

private:
    RecordFile records() const;
    void open() const;
    // The checked count for a write, refused beyond kMaxRecords.
    Status countForWrite(int& count) const;
    Status replaceWith(std::string_view bytes) const;

    fs::path file_;
    fs::path scratch_;
};

// The book names of the records held in bytes (whole 1626-byte records).
std::vector<std::string> BookNamesOf(std::string_view bytes);

inline constexpr const char* kMainBook = "Main";

} // namespace kd
