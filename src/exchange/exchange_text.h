#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Text crossing between the exchange files (UTF-8, line feeds) and the
// store's fields (Windows-1252, CR LF, fixed widths).
namespace kd::exchange {

// Whether s is well-formed UTF-8 (no overlong forms, no surrogates); badAt
// receives the offset of the first bad byte.
bool IsValidUtf8(std::string_view s, std::size_t* badAt = nullptr);

// UTF-8 with any line ending -> Windows-1252 with CR LF; characters the code
// page lacks become their nearest letters, else '?'; *changed is set when any
// did.
std::string ToStoreText(std::string_view utf8, bool* changed = nullptr);
// A stored field (already trimmed) -> UTF-8 with line feeds.
std::string FromStoreText(std::string_view ansi);

struct Fitted {
    std::string text;
    bool cut = false;
};
// Windows-1252 text trimmed at both ends and cut to width; a cut never leaves
// half of a CR LF behind.
Fitted FitField(std::string_view ansi, std::size_t width);

std::string Hex64(std::uint64_t v);

// The last part of a path, of this system or of Windows.
std::string FileNameOf(const std::string& path);

// The value of a hex digit of either case; -1 for another byte.
int HexDigit(char c);

// The identifiers an export gives its entries, from their content
// ("kd-<digest>@kestrelday"): the n-th equal entry gets a suffix.
class UidMaker {
public:
    std::string make(const std::string& content);

private:
    std::map<std::string, int> seen_;
};

} // namespace kd::exchange
