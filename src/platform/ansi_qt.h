#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kd {

// The one crossing between record text (Windows-1252 bytes) and window text.
QString toQString(std::string_view ansi);
// Characters Windows-1252 cannot hold become "?".
std::string toAnsi(const QString& text);

} // namespace kd
