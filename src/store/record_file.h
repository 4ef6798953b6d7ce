#pragma once

#include "status.h"
#include "storage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// A headerless file of fixed-length records numbered from 1. Every call opens,
// works and closes; nothing stays open between calls.
class RecordFile {
public:
    RecordFile(fs::path path, std::size_t recordSize);

    const fs::path& path() const { return path_; }
    std::size_t recordSize() const { return size_; }

    // Whole records; a partial tail is ignored, a missing file has none. For
    // showing: a file that cannot be looked at counts 0 and is reported.
    int count() const;
    // Whole records for a write that depends on the count: an unreadable
    // length is an error, never 0 records.
    Status count(int& out) const;
    // Record n (1-based); beyond the end, or a partial record, reads as zeros
    // (a failed read too, reported once).
    std::string read(int n) const;
    // Record n when the file holds it whole; a failed read or a record beyond
    // the end is an error, for callers that write the record back.
    Status readExisting(int n, std::string& out) const;
    // Every whole record, from one read of the file, for showing: a file that
    // cannot be read gives none, a partial tail is left out; both reported.
    std::vector<std::string> readAll() const;
    // The file's bytes cut to whole records, from one read, for showing.
    std::string readAllBytes() const;
    // The same into out's memory, without clearing it first.
    void readAllBytes(FileBytes& out) const;
    // The file's bytes cut to whole records, for a write that depends on them.
    Status readWhole(std::string& out) const;

    // Writes rec as record count + 1 (creating the file); a partial tail is
    // overwritten. The count is taken from the open file.
    Status append(std::string_view rec) const;
    // The same; number receives the record number it was written as.
    Status append(std::string_view rec, int& number) const;
    // Writes rec as record n in place; n beyond the end extends with zero records.
    Status overwrite(int n, std::string_view rec) const;
    // Removes record n: every other record goes into scratch, which then takes
    // the file's place. n outside 1..count rewrites the file unchanged. A
    // failed read writes nothing.
    Status remove(int n, const fs::path& scratch) const;
    // Replaces the file's whole content through scratch.
    Status replaceAll(std::string_view bytes, const fs::path& scratch) const;

private:
    std::string fit(std::string_view rec) const;

    fs::path path_;
    std::size_t size_;
};

// Notes once that path could not be read, with what was done instead.
void ReportUnreadable(const fs::path& path, const Status& why, const char* done);
// Notes once that a change to path could not be written, and what became of it.
void ReportNotSaved(const fs::path& path, const Status& why, const char* done);

} // namespace kd
