#pragma once

#include "status.h"
#include "storage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The Deskslip file \data\vqnotes.vqd: headerless 1030-byte records numbered
// from 1; a delete closes the gap, so later records move down by one.
namespace kd {

enum class NoteColour : std::int16_t { Blue = 1, Green = 2, Pink = 3, White = 4, Yellow = 5 };

struct DeskslipRecord {
    static constexpr std::size_t kSize = 1030;
    static constexpr std::size_t kReservedSize = 8;
    static constexpr std::size_t kDateWidth = 10;
    static constexpr std::size_t kTextWidth = 1000;

    std::int16_t colour = 1; // 1 Blue .. 5 Yellow; others are kept as read
    std::int16_t top = 0;    // twips
    std::int16_t left = 0;
    std::int16_t width = 0; // width before height, unlike bnconf.vqc
    std::int16_t height = 0;
    std::int16_t textSize = 10;                              // points: 7, 10 or 15
    std::string reserved = std::string(kReservedSize, '\0'); // carried unchanged
    std::string lastAccessed;                                // M/D/YYYY, trimmed
    std::string text;                                        // CR LF lines, trimmed

    std::string encode() const;
    static DeskslipRecord decode(std::string_view bytes);
};

// Whether a stored colour code is one of the five.
bool IsNoteColour(int code);

fs::path DeskslipFilePath(const fs::path& programFolder);
// \data\nTemp, which exists only while a Deskslip is being deleted.
fs::path DeskslipScratchPath(const fs::path& programFolder);

// Records in the file (its length / 1030; a partial tail is not a record).
int CountDeskslips(const fs::path& programFolder);
// Every whole record, in file order, from one checked read. A failed read
// gives an error and no records.
Status ReadAllDeskslips(const fs::path& programFolder, std::vector<DeskslipRecord>& out);
// Record n as stored, for a read-modify-write: a failed read or a number
// outside the file is an error. raw, when given, receives the record's bytes.
Status ReadDeskslip(const fs::path& programFolder, int n, DeskslipRecord& out,
                    std::string* raw = nullptr);
// Appends rec with a zero reserved field; n receives the number it was
// written as (0 on failure).
Status AppendDeskslip(const fs::path& programFolder, const DeskslipRecord& rec, int* n = nullptr);
// Overwrites record n, which must exist, in one write.
Status WriteDeskslip(const fs::path& programFolder, int n, const DeskslipRecord& rec);
// Removes record n through \data\nTemp: the other records in order go into the
// scratch file, which is synced and renamed over the Deskslip file. A number
// outside the file is an error and changes nothing; so does a failed read.
// Whatever happens, \data\nTemp does not stay behind.
Status DeleteDeskslip(const fs::path& programFolder, int n);
// Appends every whole record of another Deskslip file (import), in one
// whole-file replacement; a missing or unreadable source is an error.
Status AppendDeskslipFile(const fs::path& programFolder, const fs::path& source,
                          int* added = nullptr);

} // namespace kd
