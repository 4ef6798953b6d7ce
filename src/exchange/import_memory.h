#pragma once

#include "store/file_batch.h"
#include "store/status.h"
#include "store/storage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// What imports of files brought into a program folder, so that a file
// imported again adds nothing while two different entries always stay two
// records: an entry is known by what its file says (its UID and a digest of
// its lines), never by its text after the mapping to the store's fields.
//
// \config\kdimport.txt, UTF-8, LF-ended lines:
//   KESTRELDAY-IMPORT 1
//   <kind> TAB <uid> TAB <digest>
// kind: E (a calendar entry) or C (a card); uid as the file gives it, empty
// when it has none, with '%', bytes below 0x21 and 0x7F written as %XX;
// digest: 16 lowercase hex digits, FNV-1a of the entry's lines (without
// DTSTAMP or REV, which change with every export). A line for each entry
// imported, so a file holding the same entry twice brings it in twice.
namespace kd::exchange {

fs::path ImportMemoryPath(const fs::path& programFolder);

struct EntryKey {
    char kind = 'E';
    std::string uid;
    std::uint64_t digest = 0;
    auto operator<=>(const EntryKey&) const = default;
};

class ImportMemory {
public:
    // Loads the file into batch (created with its first line when missing);
    // fails on a file that cannot be read or is not such a file.
    Status load(FileBatch& batch, const fs::path& programFolder);
    // Whether key was imported before and not yet answered for in this
    // import: each remembered line answers for one entry.
    bool take(const EntryKey& key);
    // Remembers an imported entry (written with the batch).
    void add(const EntryKey& key);

private:
    std::map<EntryKey, int> known_;
    std::string* bytes_ = nullptr;
};

// The file's lines into keys; false with the line number on anything else.
bool DecodeImportMemory(std::string_view bytes, std::map<EntryKey, int>& keys, std::string& error);
std::string ImportMemoryLine(const EntryKey& key);

// Whether uid is one this program's exports make ("kd-...@kestrelday").
bool IsOwnUid(std::string_view uid);

} // namespace kd::exchange
