#include "text.h"

namespace kd {

std::string FirstLine(std::string_view text) {
    std::string t = trim(text);
    auto cut = t.find_first_of("\r\n");
    if (cut != std::string::npos) t.resize(cut);
    return t;
}

std::string WeekdayName(int n) {
    static const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
    return n >= 1 && n <= 7 ? kNames[n - 1] : "";
}

} // namespace kd
