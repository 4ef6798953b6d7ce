#include "store/held_item.h"

#include "store/record_file.h"
#include "store/schedule_store.h"

namespace kd {

fs::path HeldItemPath(const fs::path& programFolder) {
    return programFolder / "data" / "temp.vqd";
}

std::optional<ScheduleItem> HeldItem(const fs::path& programFolder) {
    const fs::path p = HeldItemPath(programFolder);
    if (CountItems(p) < 1) return std::nullopt;
    return ReadItem(p, 1);
}

Status TakeOutItem(const fs::path& programFolder, int n, const fs::path& file,
                   ScheduleItem* taken) {
    if (n < 1 || n > CountItems(file)) return Status::Fail("no such record");
    const ScheduleItem item = ReadItem(file, n);
    const fs::path held = HeldItemPath(programFolder);
    RecordFile scratch(held, ScheduleItem::kSize);
    if (Status s = scratch.replaceAll(item.encode(), fs::path(held).replace_extension(".tmp")); !s)
        return s;
    Status why;
    if (DeleteItemRecord(programFolder, n, file, &why) != DeleteResult::Deleted) {
        storage().remove(held);
        return why.ok() ? Status::Fail("cannot remove the record") : why;
    }
    if (taken) *taken = item;
    return Status::Ok();
}

Status PutBackHeldItem(const fs::path& programFolder, bool* putBack) {
    if (putBack) *putBack = false;
    const std::optional<ScheduleItem> item = HeldItem(programFolder);
    if (!item || item->isEmptyRecord()) {
        storage().remove(HeldItemPath(programFolder)); // an empty or partial leftover
        return Status::Ok();
    }
    // Append before the scratch file goes: a crash between the two leaves a
    // second copy, never none.
    if (Status s = AppendItem(KeyFilePath(programFolder, item->DateTag), *item); !s) return s;
    storage().remove(HeldItemPath(programFolder));
    if (putBack) *putBack = true;
    return Status::Ok();
}

void DropHeldItem(const fs::path& programFolder) {
    storage().remove(HeldItemPath(programFolder));
}

} // namespace kd
