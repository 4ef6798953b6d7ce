/*
 * Takes the first line out of a text and turns a day number into its English name.
 */
#include "text.h"

namespace kd {

std::string FirstLine(std::string_view text) {
    return std::string(FirstLineView(text));
}

std::string_view FirstLineView(std::string_view text) {
    const std::string_view t = trimView(text);
    std::size_t cut = 0;
    // Stops at CR or LF, whichever comes first; text without either is returned whole.
    while (cut < t.size() && t[cut] != '\r' && t[cut] != '\n')
        ++cut;
    return t.substr(0, cut);
}

std::string WeekdayName(int n) {
    static const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
    return n >= 1 && n <= 7 ? kNames[n - 1] : "";
}

} // namespace kd
