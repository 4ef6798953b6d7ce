/*
 * Reads and writes fixed-width text fields and 16-bit little-endian numbers inside record strings,
 * and trims and splits text. Writers lengthen a record that is too short, and readers treat
 * missing bytes as zero, so short records need no special case in callers. The trimming functions
 * come in two kinds: some return a copy, others a view into the caller's memory.
 */
#include "fields.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kd {

namespace {
// Zero bytes count as padding too, because records and short fields are filled with them.
bool blank(char c) {
    return c == ' ' || c == '\0';
}
} // namespace

std::string padField(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string trimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && blank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && blank(s[b]))
        ++b;
    return trimRight(s.substr(b));
}

// The result points into s and is valid only as long as that memory. For "Main" in 30 bytes padded
// with spaces, the length goes from 30 to 14, to 6, then byte by byte to 4.
std::string_view trimRightView(std::string_view s) {
    // Fields are mostly padding: drop it sixteen bytes, then a word, at a time.
    std::size_t n = s.size();
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), zero = _mm_setzero_si128();
    while (n >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, zero));
        // The mask has one bit per byte, so 0xFFFF means all sixteen are blank.
        if (_mm_movemask_epi8(b) != 0xFFFF) break;
        n -= 16;
    }
#endif
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + n - 8, 8);
        // This step knows spaces only; zero bytes are left to the loop below, which gives the same
        // result more slowly.
        if (w != kSpaces) break;
        n -= 8;
    }
    while (n > 0 && blank(s[n - 1]))
        --n;
    return s.substr(0, n);
}

std::string_view trimView(std::string_view s) {
    s = trimRightView(s);
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::int16_t getLe16(std::string_view rec, std::size_t offset) {
    if (offset + 2 > rec.size()) return 0;
    // Going through unsigned char stops a byte above 127 from spreading its sign. Bytes 56 04 in
    // hex give 1110, and FF FF gives -1.
    auto lo = static_cast<unsigned char>(rec[offset]);
    auto hi = static_cast<unsigned char>(rec[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void putLe16(std::string& rec, std::size_t offset, std::int16_t v) {
    if (rec.size() < offset + 2) rec.resize(offset + 2, '\0');
    auto u = static_cast<std::uint16_t>(v);
    rec[offset] = static_cast<char>(u & 0xFF);
    rec[offset + 1] = static_cast<char>(u >> 8);
}

std::string le16(std::int16_t v) {
    std::string s;
    putLe16(s, 0, v);
    return s;
}

void putField(std::string& rec, std::size_t offset, std::size_t width, std::string_view s) {
    if (rec.size() < offset + width) rec.resize(offset + width, '\0');
    // padField() returns exactly width bytes, so the fields after this one stay in place.
    rec.replace(offset, width, padField(s, width));
}

std::string getField(std::string_view rec, std::size_t offset, std::size_t width) {
    // substr() throws when the offset is past the end, so that case is answered first.
    if (offset >= rec.size()) return std::string(width, '\0');
    std::string out(rec.substr(offset, width));
    out.resize(width, '\0');
    return out;
}

std::vector<std::string> splitLines(std::string_view text) {
    // Starts with one line, so empty text gives one empty line and a final line break adds
    // another.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break: without the skip, each would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

} // namespace kd
