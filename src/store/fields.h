#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fixed-width fields and 16-bit integers of the record layouts.
namespace kd {

// s cut at width or filled with spaces to it.
std::string padField(std::string_view s, std::size_t width);
// Without trailing blanks (spaces, and the zeros of a never-written record).
std::string trimRight(std::string_view s);
// Without blanks at both ends.
std::string trim(std::string_view s);
// The same without copying, for hot loops over stored records.
std::string_view trimRightView(std::string_view s);
std::string_view trimView(std::string_view s);

// A text split at each of its line breaks (CR LF, LF or CR alone); an empty
// text is one empty line.
std::vector<std::string> splitLines(std::string_view text);

std::int16_t getLe16(std::string_view rec, std::size_t offset);
void putLe16(std::string& rec, std::size_t offset, std::int16_t v);
std::string le16(std::int16_t v);

// Puts s, space-filled to width, at offset of rec.
void putField(std::string& rec, std::size_t offset, std::size_t width, std::string_view s);
std::string getField(std::string_view rec, std::size_t offset, std::size_t width);

} // namespace kd
