/*
 * Converts text between Unicode and Windows-1252 and folds case on the single bytes. toUnicode and
 * fromUnicode share the table kHigh for bytes 0x80 to 0x9F, the range where the code page departs
 * from Latin-1. fromUtf8 decodes a sequence and hands its code point to appendNearest, which tries
 * the exact byte before the table of substitutes. The case functions and the search work byte by
 * byte, so they expect text already converted.
 */
#include "ansi.h"

#include <algorithm>
#include <array>

namespace kd::ansi {

namespace {

// 0x80..0x9F of Windows-1252; 0xFFFD where the code page has no character.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

struct Nearest {
    char32_t cp;
    const char* text;
};

// Entries must stay in ascending order of cp, because appendNearest finds them by binary search.
constexpr Nearest kNearest[] = {
#include "ansi_nearest_table.inc"
};

} // namespace

char32_t toUnicode(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
    return c;
}

// The position in kHigh gives the byte: 0x20AC stands at index 0 and becomes 0x80. U+FFFD is
// excluded because it marks the gaps in the table and would otherwise match the first one, giving
// 0x81.
char fromUnicode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp && cp != 0xFFFD) return static_cast<char>(0x80 + i);
    return '?';
}

bool appendNearest(std::string& out, char32_t cp) {
    const char c = fromUnicode(cp);
    // A '?' from fromUnicode means failure unless the character really was a question mark, which
    // counts as held exactly.
    if (c != '?' || cp == U'?') {
        out += c;
        return true;
    }
    const auto* end = std::end(kNearest);
    const auto* it = std::lower_bound(std::begin(kNearest), end, cp,
                                      [](const Nearest& n, char32_t v) { return n.cp < v; });
    out += it != end && it->cp == cp ? it->text : "?";
    return false;
}

// *changed is only ever set to true, never cleared, so the caller initialises it and can gather
// the result of several calls in one flag.
std::string fromUtf8(std::string_view s, bool* changed) {
    std::string out;
    out.reserve(s.size());
    bool lost = false;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t len;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            len = 4;
        } else {
            out += '?';
            lost = true;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes a single '?', and the loop ends before
        // it could read past the end.
        if (i + len > s.size()) {
            out += '?';
            lost = true;
            break;
        }
        bool bad = false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is given up, so decoding resumes at the very next byte: C3 41 yields
        // "?A", keeping the letter.
        if (bad) {
            out += '?';
            lost = true;
            ++i;
            continue;
        }
        if (!appendNearest(out, cp)) lost = true;
        i += len;
    }
    if (changed && lost) *changed = true;
    return out;
}

std::string toUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        char32_t cp = toUnicode(static_cast<unsigned char>(ch));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are enough, since no value from toUnicode exceeds 0xFFFD. Byte 0x80 is
            // U+20AC and becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

char toUpper(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    // Accented capitals lie 32 below their small letters, except that 0xF7 is the division sign
    // and must stay as it is. ß (0xDF) falls outside the range and is also left alone.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16); // š œ ž
    if (c == 0xFF) return static_cast<char>(0x9F);                             // ÿ
    return ch;
}

char toLower(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    // 0xD7 is the multiplication sign, not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
    if (c == 0x9F) return static_cast<char>(0xFF);
    return ch;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = toUpper(c);
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = toLower(c);
    return out;
}

bool containsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > haystack.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && toLower(haystack[i + k]) == toLower(needle[k]))
            ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

} // namespace kd::ansi
