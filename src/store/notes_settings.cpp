/*
 * Loads and stores the place, size and look switch of a window as five 16-bit slots. Reading takes
 * all five or none.
 */
#include "notes_settings.h"

#include "fields.h"
#include "slot_file.h"

namespace kd {

fs::path NotesSettingsPath(const fs::path& programFolder) {
    return programFolder / "config" / "bnconf.vqc";
}

NotesSettings ReadNotesSettings(const fs::path& programFolder) {
    NotesSettings s;
    std::string b;
    // An unreadable file counts as missing.
    if (!storage().readAt(NotesSettingsPath(programFolder), 0, NotesSettings::kSlots * 2, b) ||
        b.size() < NotesSettings::kSlots * 2)
        return s;
    // Set only once all ten bytes are there, so stored and default values never mix.
    s.stored = true;
    s.top = getLe16(b, 0);
    s.left = getLe16(b, 2);
    s.height = getLe16(b, 4);
    s.width = getLe16(b, 6);
    // Only 1 means on; any other stored value reads as off.
    s.useScheduleLook = getLe16(b, 8) == 1;
    return s;
}

Status WriteNotesSettings(const fs::path& programFolder, const NotesSettings& s) {
    return SlotFile(NotesSettingsPath(programFolder))
        .write(1, {s.top, s.left, s.height, s.width,
                   static_cast<std::int16_t>(s.useScheduleLook ? 1 : 0)});
}

} // namespace kd
