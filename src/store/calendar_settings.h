#pragma once

#include "status.h"
#include "storage.h"

#include <cstdint>

// \config\calcfg.vqc: the calendar window's place, size and two switches, six
// 16-bit signed little-endian slots from slot 1.
namespace kd {

struct CalendarSettings {
    static constexpr int kSlotCount = 6;
    static constexpr std::size_t kBytes = 2 * kSlotCount;
    // Sizes and positions in twips.
    std::int16_t Top = 0;       // slot 1
    std::int16_t Left = 0;      // slot 2
    std::int16_t Height = 0;    // slot 3
    std::int16_t Width = 0;     // slot 4
    bool QuickScan = false;     // slot 5: 1 on, anything else off
    bool AutoHighlight = false; // slot 6

    std::string encode() const;                             // the 12 bytes of slots 1..6
    static CalendarSettings decode(std::string_view bytes); // needs kBytes bytes
    friend bool operator==(const CalendarSettings&, const CalendarSettings&) = default;
};

// What a new installation holds and a window without a usable file starts
// with: the designed size near the top left of the screen, Auto Highlight on
// and the quick scan panel shown.
CalendarSettings DefaultCalendarSettings();

enum class CalendarSettingsSource {
    File,       // slots 1..6 as stored
    Missing,    // no file: the defaults
    Short,      // fewer than six whole slots: the defaults
    Unreadable, // the file could not be read: the defaults
};

struct CalendarSettingsRead {
    CalendarSettings settings;
    CalendarSettingsSource source = CalendarSettingsSource::Missing;
    Status status; // the read's failure for Unreadable
};

fs::path CalendarSettingsPath(const fs::path& programFolder);
// Reads the file without creating or changing it. Bytes after slot 6 are
// never read.
CalendarSettingsRead ReadCalendarSettings(const fs::path& programFolder);
// Slots 1..6 in one write, creating the file; any later bytes keep theirs.
Status WriteCalendarSettings(const fs::path& programFolder, const CalendarSettings& s);

} // namespace kd
