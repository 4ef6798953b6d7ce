/*
 * Turns choices of text size, alignment and panel width into setting values, and only
 * FlipAlignment writes to the settings itself.
 */
#include "schedule_choices.h"

namespace kd {

int NextTextSize(std::int16_t slot7, TextSizeButton button) {
    int size = slot7 == 0 ? 9 : slot7;
    if (button == TextSizeButton::Increase) ++size;
    if (button == TextSizeButton::Decrease) --size;
    // Increasing 48 gives 49 and so drops to 30, while decreasing 4 stays at 4.
    if (size > 48) size = 30;
    if (size < 4) size = 4;
    return size;
}

bool FlipAlignment(ScheduleSettings& s, bool alignLeftChecked) {
    const bool left = !alignLeftChecked;
    s.setSlot(ScheduleSettings::AlignLeft, left ? 1 : 0);
    return left;
}

int DivisorOfWidthEntry(int percent) {
    switch (percent) {
    case 20: return 5;
    case 25: return 4;
    case 33: return 3;
    case 50: return 2;
    default: return 0;
    }
}

int PercentOfDivisor(int divisor) {
    switch (divisor) {
    case 5: return 20;
    case 4: return 25;
    case 2: return 50;
    // Covers 3 and any unlisted divisor, so a listed width always results.
    default: return 33;
    }
}

} // namespace kd
