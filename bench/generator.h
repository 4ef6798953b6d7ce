#pragma once

#include "store/status.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A large, lifelike program folder for measuring the stores: a quarter of a
// century of schedules, To-Do lists and notes, a full contact book and a
// desktop covered in Deskslips, all in the program's record layouts.
namespace kd::bench {

namespace fs = std::filesystem;

struct FolderShape {
    int firstYear = 2001;
    int years = 25;
    int itemsPerMonth = 50; // on average; each month varies a little
    int recurringItems = 200;
    int taskDatesPerMonth = 12;
    int noteDatesPerMonth = 10;
    int contacts = 5000;
    int deskslips = 1000;
    std::uint32_t seed = 19990512;
};

struct FolderSummary {
    int monthFiles = 0;
    int items = 0;
    int taskRecords = 0;
    int noteRecords = 0;
    int contacts = 0;
    int deskslips = 0;
    std::uint64_t bytes = 0;
};

// Record sizes of the files written here.
inline constexpr std::size_t kTaskRecordSize = 710;
inline constexpr std::size_t kNoteRecordSize = 610;
inline constexpr std::size_t kContactRecordSize = 1626;
inline constexpr std::size_t kDeskslipRecordSize = 1030;

// Writes the folders (data, config, backup, stationery, vqhelp) and the data
// files under root. Existing data files of the same names are replaced.
Status MakeBenchFolder(const fs::path& root, const FolderShape& shape,
                       FolderSummary* summary = nullptr);

// One schedule file of n lifelike dated items of one month (for the delete
// case), written at path.
Status MakeScheduleFile(const fs::path& path, int records, int year, int month, std::uint32_t seed);

} // namespace kd::bench
