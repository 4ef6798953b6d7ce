#pragma once

#include <cstdint>
#include <vector>

// Where a note window opens: its stored place and size, made usable.
namespace kd {

struct PlaceRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PlaceRect&, const PlaceRect&) = default;
};

// A new note's size, and the least size taken as stored (twips).
inline constexpr int kNoteDefaultWidth = 4125;
inline constexpr int kNoteDefaultHeight = 2880;
inline constexpr int kNoteLeastWidth = 1440;
inline constexpr int kNoteLeastHeight = 1080;
// The strip by which a note is dragged (twips).
inline constexpr int kNoteStripHeight = 270;

// A stored width or height, or the default when it is below the least size
// (0 and negative values included).
int NoteStoredSize(int stored, int least, int fallback);

// The place of a window on the screens' available areas (one unit
// throughout). A window whose strip, grabHeight high, shows on a screen by
// at least grabWidth (or its whole width when narrower) stays where it is.
// Otherwise it goes onto the screen it overlaps most, or the nearest one,
// cut to that screen's size and moved wholly onto it. No screens: unchanged.
PlaceRect PlaceOnScreens(PlaceRect wanted, const std::vector<PlaceRect>& screens, int grabHeight,
                         int grabWidth);

} // namespace kd
