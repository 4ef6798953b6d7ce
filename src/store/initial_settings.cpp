#include "store/initial_settings.h"

#include "store/fields.h"
#include "store/schedule_item.h"

namespace kd {

std::string InitialHoursFile() {
    std::string bytes(4 * ScheduleItem::kSize, '\0');
    putField(bytes, 3 * ScheduleItem::kSize, 25, "100000000111111111000000");
    return bytes;
}

std::vector<std::int16_t> InitialToolbarSlots() {
    std::vector<std::int16_t> v(19, 0);
    v[12] = 600;  // top
    v[13] = 900;  // left
    v[14] = 690;  // height of "1 x 12"
    v[15] = 4455; // width
    v[16] = 1;    // shown on start-up
    v[17] = 0;    // not always on top
    v[18] = 1;    // "1 x 12"
    return v;
}

std::vector<std::int16_t> InitialScheduleSlots() {
    std::vector<std::int16_t> v(30, 0);
    v[2] = 0; // plain background
    v[3] = 1; // category shown
    v[4] = 1; // "Alarm" shown
    v[5] = 1; // exact times shown
    v[6] = 9; // font size
    v[7] = 1200;
    v[8] = 1800;
    v[9] = 0;  // not bold
    v[10] = 1; // To-Do list shown
    v[11] = 1; // note shown
    v[12] = 0; // panel on the right
    v[14] = 3; // 33% width
    return v;
}

std::string InitialScheduleLook() {
    std::string r(174, '\0');
    // black text on white
    putLe16(r, 6, 255);
    putLe16(r, 8, 255);
    putLe16(r, 10, 255);
    putField(r, 12, 30, "Arial");
    putField(r, 42, 30, "");
    return r;
}

GlobalConfig InitialGlobalConfig() {
    GlobalConfig g;
    g.AutoBackup = 0;
    g.StartupScreen = 1; // Schedule & Tasks
    return g;
}

std::string SlotFileBytes(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i)
        putLe16(s, i * 2, v[i]);
    return s;
}

} // namespace kd
