#pragma once

#include "store/schedule_item.h"
#include "store/status.h"

#include <filesystem>
#include <optional>

// The item the editor has taken out of its file, kept as the one record of
// \data\temp.vqd until it is saved or put back. Because it lives on disk, a
// crash while editing loses nothing: the start-up puts it back.
namespace kd {

std::filesystem::path HeldItemPath(const std::filesystem::path& programFolder);
// The held record, if the scratch file holds one.
std::optional<ScheduleItem> HeldItem(const std::filesystem::path& programFolder);

// Takes record n out of file into the scratch file: the copy is written
// first, then the record removed, so a failure or crash in between leaves the
// item in its file (at worst also in the scratch file). Fails, changing
// nothing, when n names no record.
Status TakeOutItem(const std::filesystem::path& programFolder, int n,
                   const std::filesystem::path& file, ScheduleItem* taken = nullptr);

// Appends the held record to the end of the file its DateTag names, then
// empties the scratch file. Nothing held is success. When the append fails the
// item stays held.
Status PutBackHeldItem(const std::filesystem::path& programFolder, bool* putBack = nullptr);

// Forgets the held item after the edited one was saved; failures are ignored.
void DropHeldItem(const std::filesystem::path& programFolder);

} // namespace kd
