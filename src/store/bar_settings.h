#pragma once

#include "store/status.h"

#include <cstdint>
#include <filesystem>
#include <string>

// What the tool bar keeps between runs and the fixed shapes it can take.
namespace kd {

// One of the six button arrangements, sizes in twips.
struct ButtonArrangement {
    int number; // 1..6
    const char* caption;
    int rows;
    int columns;
    int height;
    int width;
};

constexpr int kArrangementCount = 6;
constexpr int kBarButtonCount = 12;

// The arrangement of number 1..6; nullptr for any other number.
const ButtonArrangement* FindArrangement(int number);
const ButtonArrangement& Arrangement(int number); // number must be valid

// Slots 13..19 of \config\tbar.vqc (slots 1..12 are never read or written).
struct BarSettings {
    static constexpr int kFirstSlot = 13;
    static constexpr int kSlotCount = 7;
    std::int16_t Top = 0; // twips
    std::int16_t Left = 0;
    std::int16_t Height = 0;
    std::int16_t Width = 0;
    std::int16_t ShowOnStartup = 0; // 1 on, 0 off
    std::int16_t AlwaysOnTop = 0;
    std::int16_t Arrangement = 0; // 1..6 when valid
};

std::filesystem::path BarSettingsPath(const std::filesystem::path& programFolder);
// Creates an empty file when there is none, then reads slots 13..19 (zeros
// beyond the end of a short file).
BarSettings ReadBarSettings(const std::filesystem::path& programFolder);
// Slots 13..19 in one write; every other byte of the file is kept.
Status WriteBarSettings(const std::filesystem::path& programFolder, const BarSettings& s);

// "h:mmAM" / "h:mmPM" of the tray's clock: 0 -> 12 AM, 12 -> 12 PM.
std::string TrayClockTime(int hour24, int minute);

} // namespace kd
