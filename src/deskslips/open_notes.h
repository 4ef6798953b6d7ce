#pragma once

#include "store/deskslip_store.h"

#include <map>
#include <optional>
#include <string>

// The record numbers of the open note windows, kept true while Deskslips are
// deleted under them, and the save that never writes over another Deskslip.
namespace kd {

class OpenDeskslips {
public:
    using Id = int;

    // A note window on record n (0 for a new note); bytes are the record as
    // it was read, to recognise it when the note is saved.
    Id track(int record, std::string bytes = {});
    void untrack(Id id);

    // 0 for a note that has no record (never saved, or its record deleted).
    int record(Id id) const;
    // Whether the note's record was deleted while it was open.
    bool recordDeleted(Id id) const;
    // An open note on record n.
    std::optional<Id> find(int record) const;
    int size() const { return static_cast<int>(notes_.size()); }

    // After record n was deleted: later records move down by one, a note on
    // n has no record any more.
    void deleted(int n);
    // After a note was saved as record n with these bytes; other notes on
    // the same record take them as theirs too.
    void saved(Id id, int record, const std::string& bytes);

    const std::string& bytes(Id id) const;

private:
    struct Note {
        int record = 0;
        bool deleted = false;
        std::string bytes;
    };
    std::map<Id, Note> notes_;
    Id next_ = 1;
};

// The program's one list.
OpenDeskslips& openDeskslips();

enum class SaveKind {
    Appended,    // a new note
    Overwritten, // into its own record
    SavedAsNew,  // its record was deleted or is no longer the one it read
    Failed,
};
struct SaveResult {
    SaveKind kind = SaveKind::Failed;
    int record = 0;
    Status why;
};

// Saves what a note window holds. rec.colour 0 (no colour ticked) keeps the
// stored code. A note with a record overwrites it only while that record is
// still the one it read (or last saved); otherwise the note is appended, and
// the caller tells the user. The reserved field is carried for an overwrite.
SaveResult SaveDeskslip(const fs::path& programFolder, OpenDeskslips& open, OpenDeskslips::Id id,
                        DeskslipRecord rec);

} // namespace kd
