#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kd {

// The one crossing between record text (Windows-1252 bytes) and window text.
QString toQString(std::string_view ansi);
// Characters Windows-1252 cannot hold become their nearest letters
// (ansi::appendNearest), '?' where none exists; *changed is set when any did.
std::string toAnsi(const QString& text, bool* changed = nullptr);
// The text in Windows-1252 when every character has its byte there; false
// (out unspecified) when one has none.
bool toAnsiExact(const QString& text, std::string& out);

} // namespace kd
