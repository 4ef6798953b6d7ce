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
// empties the scratch file. Nothing held is success. When the read or the
// append fails the item stays held. A record whose DateTag is no date key and
// no recurring tag (or a file of another length) names no file: its bytes are
// kept aside as data\temp-kept.vqd, the user is told once, and this succeeds.
Status PutBackHeldItem(const std::filesystem::path& programFolder, bool* putBack = nullptr);

// Appends item to file and lets the held item go, as one step: when the held
// item cannot be let go the append is taken back, so neither this nor the
// next start's put-back leaves the item there twice. With nothing held it is
// a plain append.
Status SaveInPlaceOfHeldItem(const std::filesystem::path& programFolder,
                             const std::filesystem::path& file, const ScheduleItem& item);

} // namespace kd
