/*
 * Holds the fixed button arrangements, moves the tool bar's settings between BarSettings and a run
 * of slots in its file, and formats the tray clock's time. Reading and writing rely on the same
 * field order, so a change to one must be made in the other.
 */
#include "store/bar_settings.h"

#include "store/slot_file.h"
#include "store/storage.h"

#include <cmath>
#include <limits>

namespace kd {

namespace {
// Heights are 360 + 330 per row, widths 120 + 360 per column; a row of twelve
// is 15 wider than the rule gives.
constexpr ButtonArrangement kArrangements[kArrangementCount] = {
    {1, "1 x 12", 1, 12, 690, 4455}, {2, "2 x 6", 2, 6, 1020, 2280},
    {3, "3 x 4", 3, 4, 1350, 1560},  {4, "4 x 3", 4, 3, 1680, 1200},
    {5, "6 x 2", 6, 2, 2340, 840},   {6, "12 x 1", 12, 1, 4320, 480},
};
} // namespace

// The table is in number order, so number 3 is entry 2, "3 x 4", with height 360 + 3 * 330 = 1350.
const ButtonArrangement* FindArrangement(int number) {
    if (number < 1 || number > kArrangementCount) return nullptr;
    return &kArrangements[number - 1];
}

const ButtonArrangement& Arrangement(int number) {
    return *FindArrangement(number);
}

std::filesystem::path BarSettingsPath(const std::filesystem::path& programFolder) {
    return programFolder / "config" / "tbar.vqc";
}

BarSettings ReadBarSettings(const std::filesystem::path& programFolder) {
    const auto path = BarSettingsPath(programFolder);
    OpenForAccess(path);
    const auto v = SlotFile(path).read(BarSettings::kFirstSlot, BarSettings::kSlotCount);
    BarSettings s;
    s.Top = v[0];
    s.Left = v[1];
    s.Height = v[2];
    s.Width = v[3];
    s.ShowOnStartup = v[4];
    s.AlwaysOnTop = v[5];
    // Stored values are passed on unchecked. An empty file gives 0 here, for which FindArrangement
    // returns nullptr, so check the number before calling Arrangement.
    s.Arrangement = v[6];
    return s;
}

Status WriteBarSettings(const std::filesystem::path& programFolder, const BarSettings& s) {
    return SlotFile(BarSettingsPath(programFolder))
        .write(BarSettings::kFirstSlot,
               {s.Top, s.Left, s.Height, s.Width, s.ShowOnStartup, s.AlwaysOnTop, s.Arrangement});
}

std::string TrayClockTime(int hour24, int minute) {
    int h = hour24;
    const char* designator = "AM";
    if (h == 12) designator = "PM";
    if (h > 12) {
        h -= 12;
        designator = "PM";
    }
    // Midnight is mapped last, after the PM tests: 0:05 gives "12:05AM", while 13:07 gives
    // "1:07PM".
    if (h == 0) h = 12;
    std::string mm = std::to_string(minute);
    if (minute < 10) mm = "0" + mm;
    return std::to_string(h) + ":" + mm + designator;
}

} // namespace kd
