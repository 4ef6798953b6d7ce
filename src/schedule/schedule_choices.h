#pragma once

#include "store/schedule_settings.h"

#include <cstdint>

// What the schedule window's text size, alignment and width choices do to its
// settings.
namespace kd {

// The text size buttons of the font tool bar.
enum class TextSizeButton { Increase = 1, Decrease = 2, Bold = 3 };
// The size a button leaves in slot 7: from slot 7 (0 becomes 9), one up or
// down; above 48 gives 30, below 4 gives 4. The bold switch keeps the size.
int NextTextSize(std::int16_t slot7, TextSizeButton button);

// What the window itself decides about slot 13 and slot 15.
// Both alignment entries flip the panel: the one checked before is unchecked.
// Returns whether the panel is now on the left, and sets slot 13 to match.
bool FlipAlignment(ScheduleSettings& s, bool alignLeftChecked);
// "   20% width" .. "   50% width": the divisor 5, 4, 3 or 2 (0 for any other
// percentage).
int DivisorOfWidthEntry(int percent);
int PercentOfDivisor(int divisor);

} // namespace kd
