/*
 * Encodes the calendar window's settings as little-endian slots and reads them back, falling back
 * to the designed defaults when the file can't supply a full set. The result carries its source,
 * so a caller can tell stored values from defaults.
 */
#include "calendar_settings.h"

#include "fields.h"

#include <cmath>
#include <limits>

namespace kd {

namespace {
// The designed window: 10800 by 7800 twips (720 by 520 pixels at 96 DPI).
constexpr std::int16_t kDesignWidth = 10800;
constexpr std::int16_t kDesignHeight = 7800;
} // namespace

// Slot n sits at byte 2 * (n - 1), so Width, slot 4, is at byte 6. decode must use the same
// offsets.
std::string CalendarSettings::encode() const {
    std::string b;
    putLe16(b, 0, Top);
    putLe16(b, 2, Left);
    putLe16(b, 4, Height);
    putLe16(b, 6, Width);
    putLe16(b, 8, QuickScan ? 1 : 0);
    putLe16(b, 10, AutoHighlight ? 1 : 0);
    return b;
}

CalendarSettings CalendarSettings::decode(std::string_view b) {
    CalendarSettings s;
    s.Top = getLe16(b, 0);
    s.Left = getLe16(b, 2);
    s.Height = getLe16(b, 4);
    s.Width = getLe16(b, 6);
    // Any value other than 1, such as 2 or -1, reads as off, and a later encode stores it as 0.
    s.QuickScan = getLe16(b, 8) == 1;
    s.AutoHighlight = getLe16(b, 10) == 1;
    return s;
}

CalendarSettings DefaultCalendarSettings() {
    CalendarSettings s;
    s.Top = 1200; // below a tool bar at its first place
    s.Left = 600;
    s.Height = kDesignHeight;
    s.Width = kDesignWidth;
    s.QuickScan = true;
    s.AutoHighlight = true;
    return s;
}

fs::path CalendarSettingsPath(const fs::path& programFolder) {
    return programFolder / "config" / "calcfg.vqc";
}

CalendarSettingsRead ReadCalendarSettings(const fs::path& programFolder) {
    CalendarSettingsRead r;
    // The defaults go in first, so each early return below already carries usable settings.
    r.settings = DefaultCalendarSettings();
    const fs::path path = CalendarSettingsPath(programFolder);
    if (!storage().size(path)) {
        r.source = CalendarSettingsSource::Missing;
        return r;
    }
    std::string bytes;
    r.status = storage().readAt(path, 0, CalendarSettings::kBytes, bytes);
    if (!r.status) {
        r.source = CalendarSettingsSource::Unreadable;
        return r;
    }
    // A partial record is rejected whole: with 10 bytes the first five slots are present, yet none
    // is used, so stored and default values never mix. This check also gives decode the length it
    // needs.
    if (bytes.size() < CalendarSettings::kBytes) {
        r.source = CalendarSettingsSource::Short;
        return r;
    }
    r.settings = CalendarSettings::decode(bytes);
    r.source = CalendarSettingsSource::File;
    return r;
}

Status WriteCalendarSettings(const fs::path& programFolder, const CalendarSettings& s) {
    // Twelve bytes in place, in one write: the file keeps its permissions and
    // whatever follows slot 6.
    return storage().writeAt(CalendarSettingsPath(programFolder), 0, s.encode());
}

} // namespace kd
