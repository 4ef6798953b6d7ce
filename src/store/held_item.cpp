#include "store/held_item.h"

#include "store/problems.h"
#include "store/record_file.h"
#include "store/schedule_store.h"

namespace kd {

namespace {
// The first free name for a held record that names no file.
fs::path keptAsidePath(const fs::path& programFolder) {
    const fs::path data = programFolder / "data";
    for (int i = 1;; ++i) {
        const fs::path p = data / (i == 1 ? std::string("temp-kept.vqd")
                                          : "temp-kept" + std::to_string(i) + ".vqd");
        std::optional<std::uint64_t> len;
        if (!storage().length(p, len) || !len) return p; // a folder there fails the copy later
    }
}
} // namespace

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
    int count = 0;
    if (Status s = CountStoredItems(file, count); !s) return s;
    if (n < 1 || n > count) return Status::Fail("no such record");
    ScheduleItem item;
    if (Status s = ReadStoredItem(file, n, item); !s) return s;
    const fs::path held = HeldItemPath(programFolder);
    RecordFile scratch(held, ScheduleItem::kSize);
    if (Status s = scratch.replaceAll(item.encode(), fs::path(held).replace_extension(".tmp")); !s)
        return s;
    Status why;
    if (DeleteItemRecord(programFolder, n, file, &why) != DeleteResult::Deleted) {
        const std::string reason = why.ok() ? "cannot remove the record" : why.error();
        // A held copy left beside the record would come back as a second one.
        if (Status r = storage().remove(held); !r)
            return Status::Fail(reason + "; " + r.error() + ": the item may come back twice");
        return Status::Fail(reason);
    }
    if (taken) *taken = item;
    return Status::Ok();
}

Status PutBackHeldItem(const fs::path& programFolder, bool* putBack) {
    if (putBack) *putBack = false;
    const fs::path held = HeldItemPath(programFolder);
    std::string bytes;
    if (Status s = storage().readAll(held, bytes); !s) return s; // kept for a later try
    if (bytes.empty()) {
        std::optional<std::uint64_t> len;
        // An empty leftover holds nothing to put back; a later start tries again.
        if (storage().length(held, len) && len) (void)storage().remove(held);
        return Status::Ok();
    }
    const ScheduleItem item = ScheduleItem::decode(bytes.substr(0, ScheduleItem::kSize));
    const std::optional<fs::path> home = bytes.size() == ScheduleItem::kSize
                                             ? StoredTagFile(programFolder, item.DateTag)
                                             : std::nullopt;
    if (!home) {
        // Not a record this program wrote: keep its bytes under another name
        // for the user to look at, and let the editor go on.
        const fs::path aside = keptAsidePath(programFolder);
        if (Status s = storage().replace(aside, bytes, fs::path(held).replace_extension(".tmp"));
            !s)
            return s;
        if (Status s = storage().remove(held); !s) return s;
        ReportFileProblem(held, "held an item with no valid date",
                          "kept aside as " + aside.filename().string());
        return Status::Ok();
    }
    if (Status s = SaveInPlaceOfHeldItem(programFolder, *home, item); !s) return s;
    if (putBack) *putBack = true;
    return Status::Ok();
}

Status SaveInPlaceOfHeldItem(const fs::path& programFolder, const fs::path& file,
                             const ScheduleItem& item) {
    const fs::path held = HeldItemPath(programFolder);
    const RecordFile home(file, ScheduleItem::kSize);
    NoteScheduleChange();
    std::string before;
    if (Status s = home.readWhole(before); !s) return s;
    // Append before the held file goes: a kill between the two leaves a
    // second copy, never none.
    if (Status s = home.append(item.encode()); !s) return s;
    Status gone = storage().remove(held);
    if (gone) return gone;
    std::optional<std::uint64_t> len;
    if (storage().length(held, len) && !len) return Status::Ok(); // gone, its folder unsynced
    // Still held: the copy just added goes again, or both would come back.
    if (Status s = home.replaceAll(before, programFolder / "tempxxx1"); !s)
        return Status::Fail(gone.error() + "; the item is now also in " + file.string());
    return gone;
}

} // namespace kd
