#pragma once

#include "fields.h"

#include <string>
#include <string_view>

namespace kd {

// The trimmed text up to its first line break.
std::string FirstLine(std::string_view text);
// The same, a view into text.
std::string_view FirstLineView(std::string_view text);
// 1 "Sunday" .. 7 "Saturday"; anything else "".
std::string WeekdayName(int n);

} // namespace kd
