#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Windows-1252 text, kept as its single bytes in the core.
namespace kd::ansi {

// Unicode code point of one Windows-1252 byte (undefined bytes map to U+FFFD).
char32_t toUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or '?' when the code page lacks it.
char fromUnicode(char32_t cp);
// Appends the Windows-1252 form of a code point: its own byte, else the
// nearest letters (Ł -> L, ő -> o, Ж -> Zh, ﬁ -> fi), else '?'. Returns false
// when the character was not held exactly.
bool appendNearest(std::string& out, char32_t cp);

// UTF-8 <-> Windows-1252, for files and tests that hold UTF-8 text. Characters
// the code page lacks become their nearest letters (appendNearest); *changed
// is set when any did, or when a byte was not UTF-8.
std::string fromUtf8(std::string_view utf8, bool* changed = nullptr);
std::string toUtf8(std::string_view ansi);

char toUpper(char c);
char toLower(char c);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Case-insensitive search by the Windows-1252 case table.
bool containsNoCase(std::string_view haystack, std::string_view needle);

} // namespace kd::ansi
