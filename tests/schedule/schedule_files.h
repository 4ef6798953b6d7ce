#pragma once

#include "store/fields.h"

#include <cstdint>
#include <string>
#include <vector>

// The schedule window's settings files as a fresh installation has them.
namespace kd::test {

inline std::string SlotBytes(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) putLe16(s, i * 2, v[i]);
    return s;
}

// Categories, "Alarm" and exact times shown, 9 points, To-Do list and note
// shown, the panel on the right at a third of the width.
inline std::vector<std::int16_t> InstalledScheduleSlots() {
    std::vector<std::int16_t> v(30, 0);
    v[3] = 1;
    v[4] = 1;
    v[5] = 1;
    v[6] = 9;
    v[7] = 1200;
    v[8] = 1800;
    v[10] = 1;
    v[11] = 1;
    v[14] = 3;
    return v;
}

// Black text on white in Arial, no stationery.
inline std::string InstalledScheduleLook() {
    std::string r(174, '\0');
    putLe16(r, 6, 255);
    putLe16(r, 8, 255);
    putLe16(r, 10, 255);
    putField(r, 12, 30, "Arial");
    putField(r, 42, 30, "");
    return r;
}

} // namespace kd::test
