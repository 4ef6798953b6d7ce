#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The schedule window's preferences (\config\schcfg.vqc) and its look
// (\config\schcfg2.vqc), with the rules every reader and writer follows.
namespace kd {

// \config\schcfg.vqc: 30 slots of 16-bit signed little-endian integers.
struct ScheduleSettings {
    static constexpr int kSlotCount = 30;
    enum Slot : int {
        Height = 1,
        Width = 2,
        Stationery = 3,
        ShowCategories = 4,
        ShowAlarms = 5,
        ShowExactTimes = 6,
        TextSize = 7,
        Top = 8,
        Left = 9,
        Bold = 10,
        ToDoShown = 11,
        NotesShown = 12,
        AlignLeft = 13,
        WidthDivisor = 15,
    };

    // Slots 1..30 as stored; reserved ones are carried back unchanged.
    std::array<std::int16_t, kSlotCount> values{}; // named so: Qt reserves "slots"

    std::int16_t slot(int n) const;
    void setSlot(int n, std::int16_t v);

    // The slots as the window reads them.
    bool stationeryShown() const { return slot(Stationery) == 1; }
    bool showCategories() const { return slot(ShowCategories) == 1; }
    bool showAlarms() const { return slot(ShowAlarms) == 1; }
    bool showExactTimes() const { return slot(ShowExactTimes) != 0; }
    bool bold() const { return slot(Bold) == 1; }
    bool toDoShown() const { return slot(ToDoShown) == 1; }
    bool notesShown() const { return slot(NotesShown) == 1; }
    bool alignLeft() const { return slot(AlignLeft) == 1; }
    // Slot 7; 0 means 9, anything outside 4..48 is brought into it.
    int textSize() const;
    // Slot 15: 2, 3, 4 or 5; 0 and any other value mean 3.
    int widthDivisor() const;
};

fs::path ScheduleSettingsPath(const fs::path& programFolder);
// All 30 slots from one read; a missing or short file reads as zeros.
ScheduleSettings ReadScheduleSettings(const fs::path& programFolder);
// One slot alone (ApplyScheduleLook and the colours dialog).
std::int16_t ReadScheduleSlot(const fs::path& programFolder, int n);
// The window's preference save: slots 1..30 in one write.
Status WriteScheduleSettings(const fs::path& programFolder, const ScheduleSettings& s);
// The colours dialog's "Done": slot 3 alone, 1 or 0; the other slots keep their bytes.
Status WriteStationerySwitch(const fs::path& programFolder, bool useStationery);

struct Rgb {
    std::int16_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The one 174-byte record of \config\schcfg2.vqc.
struct ScheduleLookRecord {
    static constexpr std::size_t kSize = 174;
    static constexpr std::size_t kFontAt = 12, kFontWidth = 30, kStationeryAt = 42,
                                 kStationeryWidth = 30, kReservedAt = 72;

    Rgb text;
    Rgb background;
    std::string FontName;       // as stored, 30 characters
    std::string StationeryName; // as stored, 30 characters
    // Bytes 72..173, carried unchanged; a fresh record holds a zero integer
    // and 100 spaces.
    std::string reserved = std::string(2, '\0') + std::string(100, ' ');

    static ScheduleLookRecord decode(std::string_view rec);
    std::string encode() const;
    std::string fontName() const;       // trimmed
    std::string stationeryName() const; // trimmed
};

fs::path ScheduleLookPath(const fs::path& programFolder);
// Whether the file counts as holding exactly one record: its length divided
// by 174, rounded (halves to even), is 1.
bool HoldsOneLookRecord(std::uint64_t fileLength);
// The record, when the file holds exactly one; otherwise nothing, and every
// field counts as zero or empty.
std::optional<ScheduleLookRecord> ReadScheduleLook(const fs::path& programFolder);
// The record as readers use it: the stored one or all zero and empty.
ScheduleLookRecord ReadScheduleLookOrEmpty(const fs::path& programFolder);
// The colours dialog's "Done": reads record 1 whatever the file holds, sets
// both colours and the stationery name, writes record 1 back.
Status WriteLookFromDialog(const fs::path& programFolder, Rgb text, Rgb background,
                           std::string_view stationeryName);
// The window's preference save: the record read from the file when it holds
// exactly one, else the window's own copy, with only the font name changed,
// written as record 1.
Status WriteLookFont(const fs::path& programFolder, std::string_view fontName,
                     const ScheduleLookRecord& windowCopy);

// What the window shows when it saves its preferences. Sizes in twips.
struct SchedulePreferences {
    double height = 0, width = 0, top = 0, left = 0;
    bool listHasPicture = false;
    bool showCategories = false, showAlarms = false, showExactTimes = false;
    bool bold = false;
    bool toDoShown = false, notesShown = false;
};
// Slots 1..6 and 8..12 from the window; 7, 13 and 15 are kept current by
// their controls, and reserved slots keep what was read. Sizes are rounded
// and held within what a slot can store.
void StorePreferences(ScheduleSettings& s, const SchedulePreferences& p);
struct PreferenceSaveResult {
    Status settings; // \config\schcfg.vqc
    Status look;     // \config\schcfg2.vqc
};
// The preference half of leaving the window: all 30 slots, then the font
// name into \config\schcfg2.vqc. Each step runs whether or not the other failed.
PreferenceSaveResult SaveSchedulePreferences(const fs::path& programFolder, ScheduleSettings& s,
                                             const SchedulePreferences& p,
                                             std::string_view fontName,
                                             const ScheduleLookRecord& windowCopy);

// A stationery is named by a file name alone. Returns the name trimmed when
// it is one; a name with any folder part (separators, "." or "..", a drive
// letter, control characters) is refused so nothing outside \stationery is
// ever opened.
std::optional<std::string> PlainStationeryName(std::string_view name);
// \stationery\<name> for a plain name; nothing for an empty or refused one.
std::optional<fs::path> StationeryPath(const fs::path& programFolder, std::string_view name);
fs::path StationeryFolder(const fs::path& programFolder);
// The files of \stationery, hidden ones left out, sorted without regard to case.
std::vector<std::string> ListStationery(const fs::path& programFolder);

} // namespace kd
