#pragma once

#include "store/status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kd {

// The five parts of an import, in the order they run.
enum class ImportArea { Contacts, Deskslips, DailyNotes, ToDoLists, Schedule };

enum class ImportMode {
    Erase, // the area's files are replaced by the imported ones
    Add,   // contacts, Deskslips and schedule items go after the current ones
};

struct ImportChoice {
    bool schedule = false; // daily notes, To-Do lists and schedule files
    bool contacts = false;
    bool deskslips = false;
    ImportMode mode = ImportMode::Erase;
    std::filesystem::path source;
};

struct AreaResult {
    ImportArea area;
    bool imported = false;
    // False only when putting an area back after a failed replacement failed too.
    bool leftAsItWas = true;
    std::string error;
};

struct ImportReport {
    std::vector<AreaResult> areas;
    bool ok() const;
};

// Progress of one area: the number of records it imports, then each record.
using ImportProgress = std::function<void(ImportArea area, int value, int maximum)>;

// Largest file an import accepts: as many records as a 16-bit record number
// can name. Anything larger is not a data folder of this program.
constexpr int kMaxImportRecords = 32767;

std::size_t RecordSizeOf(ImportArea area);
const char* AreaName(ImportArea area);

// Imports the chosen areas from choice.source into \data under programFolder.
// The import folder is untrusted: every source file must be an ordinary file
// (or a link to one inside that folder) with a plain name, whole records and
// no more than kMaxImportRecords of them. Each area is read and checked in
// full before anything is written, its new files are put in place by
// whole-file replacement, and an area whose replacement fails half-way is put
// back; so every area ends either as it was or fully imported.
ImportReport RunImport(const std::filesystem::path& programFolder, const ImportChoice& choice,
                       const ImportProgress& progress = {});

} // namespace kd
