#pragma once

#include <filesystem>

namespace kd::test {

struct StormResult {
    int kills = 0;
    int torn = 0;         // record 11 neither its old nor its new bytes
    int partialTails = 0; // a length that is no whole number of records
    int lost = 0;         // a record that should be there is not, or is changed
};

// Forks a child that overwrites record 11 of a month file (bytes 3920..4311,
// across the 4 KiB page boundary) with two versions in turn, appends a record
// and deletes it again, and kills it at random instants `kills` times. After
// each kill the folder is recovered as at start-up and the file checked.
// raw: the overwrite and append use plain pwrite, without the store, to show
// what the store prevents.
StormResult RunKillStorm(const std::filesystem::path& programFolder, int kills, unsigned seed,
                         int maxDelayMicros = 3000, bool raw = false);

} // namespace kd::test
