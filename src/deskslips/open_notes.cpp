/*
 * Keeps track of which record each open note window stands on and saves notes by that knowledge.
 * SaveDeskslip reads the record again and overwrites it only when its bytes equal those remembered
 * for the window; otherwise it appends. After a successful write, saved() stores the new number
 * and bytes, which the next save compares against, so deleted() must be told of each removal.
 */
#include "open_notes.h"

namespace kd {

OpenDeskslips::Id OpenDeskslips::track(int record, std::string bytes) {
    const Id id = next_++;
    notes_[id] = Note{record > 0 ? record : 0, false, std::move(bytes)};
    return id;
}

void OpenDeskslips::untrack(Id id) {
    notes_.erase(id);
}

int OpenDeskslips::record(Id id) const {
    auto it = notes_.find(id);
    return it == notes_.end() ? 0 : it->second.record;
}

bool OpenDeskslips::recordDeleted(Id id) const {
    auto it = notes_.find(id);
    return it != notes_.end() && it->second.deleted;
}

const std::string& OpenDeskslips::bytes(Id id) const {
    static const std::string kNone;
    auto it = notes_.find(id);
    return it == notes_.end() ? kNone : it->second.bytes;
}

std::optional<OpenDeskslips::Id> OpenDeskslips::find(int record) const {
    if (record < 1) return std::nullopt;
    for (const auto& [id, n] : notes_)
        if (n.record == record) return id;
    return std::nullopt;
}

void OpenDeskslips::deleted(int n) {
    for (auto& [id, note] : notes_) {
        // Windows on records 2, 3 and 5 stand on 2, 0 and 4 after deleted(3).
        if (note.record == n) {
            note.record = 0;
            note.deleted = true;
        } else if (note.record > n) {
            --note.record;
        }
    }
}

void OpenDeskslips::saved(Id id, int record, const std::string& bytes) {
    for (auto& [other, note] : notes_)
        if (other != id && note.record == record) note.bytes = bytes;
    auto it = notes_.find(id);
    if (it == notes_.end()) return;
    it->second.record = record;
    it->second.deleted = false;
    it->second.bytes = bytes;
}

OpenDeskslips& openDeskslips() {
    static OpenDeskslips list;
    return list;
}

SaveResult SaveDeskslip(const fs::path& folder, OpenDeskslips& open, OpenDeskslips::Id id,
                        DeskslipRecord rec) {
    SaveResult out;
    const int n = open.record(id);
    // No colour ticked (a stored code outside 1..5): the code it was read with.
    if (rec.colour == 0 && !open.bytes(id).empty())
        rec.colour = DeskslipRecord::decode(open.bytes(id)).colour;
    bool ownRecord = false;
    if (n > 0) {
        DeskslipRecord stored;
        std::string raw;
        Status s = ReadDeskslip(folder, n, stored, &raw);
        // A number beyond the count means the record is gone, so the note goes on to be appended.
        if (!s && n <= CountDeskslips(folder)) {
            out.why = s; // there, but unreadable: nothing is written
            return out;
        }
        ownRecord = s && raw == open.bytes(id);
        if (ownRecord) rec.reserved = stored.reserved;
    }
    if (!ownRecord && rec.colour == 0) rec.colour = 1;
    // These bytes become the window's memory of its record; for an append they hold a zero-filled
    // reserved field.
    const std::string bytes = [&] {
        DeskslipRecord r = rec;
        if (!ownRecord) r.reserved.assign(DeskslipRecord::kReservedSize, '\0');
        return r.encode();
    }();
    if (ownRecord) {
        out.why = WriteDeskslip(folder, n, rec);
        out.record = n;
        out.kind = SaveKind::Overwritten;
    } else {
        out.why = AppendDeskslip(folder, rec, &out.record);
        out.kind = n > 0 || open.recordDeleted(id) ? SaveKind::SavedAsNew : SaveKind::Appended;
    }
    // On failure the list is not updated, so the window keeps its old number and bytes for another
    // try.
    if (!out.why) {
        out.kind = SaveKind::Failed;
        return out;
    }
    open.saved(id, out.record, bytes);
    return out;
}

} // namespace kd
