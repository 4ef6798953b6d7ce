/*
 * Builds the starting contents of the settings files in memory, as bytes, slot values or structs,
 * and leaves writing them to the caller. Slot values become file bytes through SlotFileBytes,
 * which ScheduleSettingsBytes calls too.
 */
#include "store/initial_settings.h"

#include "store/bar_settings.h"
#include "store/fields.h"
#include "store/schedule_item.h"

namespace kd {

std::string InitialHoursFile() {
    std::string bytes(4 * ScheduleItem::kSize, '\0');
    // Offset 1176 is the start of record 4. The ones stand at positions 1 and 10 to 18, the same
    // set DefaultHourTicked gives.
    putField(bytes, 3 * ScheduleItem::kSize, 25, "100000000111111111000000");
    return bytes;
}

std::vector<std::int16_t> InitialToolbarSlots() {
    BarSettings b;
    // At the top of the screen, above the places where the windows first open.
    b.Top = 0;
    b.Left = 900;
    b.Height = 690; // of "1 x 12"
    b.Width = 4455;
    b.ShowOnStartup = 1;
    b.AlwaysOnTop = 0;
    b.Arrangement = 1;                                           // "1 x 12"
    std::vector<std::int16_t> v(BarSettings::kFirstSlot - 1, 0); // slots 1..12 unused
    // The order is that of slots 13 to 19, with height before width.
    v.insert(v.end(),
             {b.Top, b.Left, b.Height, b.Width, b.ShowOnStartup, b.AlwaysOnTop, b.Arrangement});
    return v;
}

ScheduleSettings InitialScheduleSlots() {
    using S = ScheduleSettings;
    // Slots not set below, Height and Width among them, keep what a new ScheduleSettings holds.
    S s;
    s.setSlot(S::Stationery, 0); // plain background
    s.setSlot(S::ShowCategories, 1);
    s.setSlot(S::ShowAlarms, 1);
    s.setSlot(S::ShowExactTimes, 1);
    s.setSlot(S::TextSize, 9);
    s.setSlot(S::Top, 1200);
    s.setSlot(S::Left, 1800);
    s.setSlot(S::Bold, 0);
    s.setSlot(S::ToDoShown, 1);
    s.setSlot(S::NotesShown, 1);
    s.setSlot(S::AlignLeft, 0);    // panel on the right
    s.setSlot(S::WidthDivisor, 3); // a third of the width
    return s;
}

std::string InitialScheduleLook() {
    // The text colour, bytes 0 to 5, is never put: it stays zero, which is black.
    std::string r(174, '\0');
    // black text on white
    putLe16(r, 6, 255);
    putLe16(r, 8, 255);
    putLe16(r, 10, 255);
    putField(r, 12, 30, "Arial");
    putField(r, 42, 30, "");
    return r;
}

std::string InitialCalendarFile() {
    return DefaultCalendarSettings().encode();
}

GlobalConfig InitialGlobalConfig() {
    GlobalConfig g;
    g.AutoBackup = 0;
    g.StartupScreen = 1; // Schedule & Tasks
    return g;
}

std::string ScheduleSettingsBytes(const ScheduleSettings& s) {
    return SlotFileBytes(std::vector<std::int16_t>(s.values.begin(), s.values.end()));
}

std::string SlotFileBytes(const std::vector<std::int16_t>& v) {
    std::string s;
    // Slot n lands at byte (n - 1) * 2, low byte first: 900 is stored as 84 03 in hex.
    for (std::size_t i = 0; i < v.size(); ++i)
        putLe16(s, i * 2, v[i]);
    return s;
}

} // namespace kd
