#pragma once

#include "status.h"
#include "storage.h"

#include <cstdint>

namespace kd {

// \config\bnconf.vqc, the notes window's settings: slots 1 top, 2 left,
// 3 height, 4 width (height before width, unlike a Deskslip record), 5 the
// look switch. Twips.
struct NotesSettings {
    static constexpr int kSlots = 5;
    static constexpr std::int16_t kDefaultWidth = 8550;
    static constexpr std::int16_t kDefaultHeight = 4995;

    bool stored = false; // false: the window keeps its default place
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t height = kDefaultHeight;
    std::int16_t width = kDefaultWidth;
    bool useScheduleLook = false;
};

fs::path NotesSettingsPath(const fs::path& programFolder);
// A missing or short file gives the defaults with the switch off.
NotesSettings ReadNotesSettings(const fs::path& programFolder);
// Writes slots 1 to 5 in one write; later slots keep their bytes.
Status WriteNotesSettings(const fs::path& programFolder, const NotesSettings& s);

} // namespace kd
