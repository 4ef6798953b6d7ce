/*
 * Turns text between UTF-8 and the store's code page, and makes the digests and identifiers built
 * on it. Line ends are settled as single bytes on the UTF-8 side going in and on the code page
 * side coming out, so the character conversion runs on finished text. UidMaker alone keeps state
 * between calls.
 */
#include "exchange/exchange_text.h"

#include "store/ansi.h"
#include "store/digest.h"
#include "store/fields.h"

namespace kd::exchange {

// The offset reported is that of the sequence's lead byte, even when a later byte is at fault: E2
// 28 A1 at the start gives 0.
bool IsValidUtf8(std::string_view s, std::size_t* badAt) {
    auto bad = [&](std::size_t i) {
        if (badAt) *badAt = i;
        return false;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp, min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return bad(i);
        }
        if (i + len > s.size()) return bad(i);
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return bad(i);
            cp = (cp << 6) | (cc & 0x3F);
        }
        // min is the least code point that needs len bytes, so C0 80, which decodes to 0 with min
        // 0x80, is refused as overlong.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad(i);
        i += len;
    }
    return true;
}

std::string ToStoreText(std::string_view utf8, bool* changed) {
    std::string lf;
    lf.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            lf += "\r\n";
        } else if (utf8[i] == '\n') {
            lf += "\r\n";
        } else {
            lf += utf8[i];
        }
    }
    return ansi::fromUtf8(lf, changed);
}

std::string FromStoreText(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') continue;
        out += ansi[i] == '\0' ? ' ' : ansi[i];
    }
    return ansi::toUtf8(out);
}

// The text can end up shorter than width: "ab", CR, LF, "cd" at width 3 is cut after the CR, which
// is then dropped, leaving "ab".
Fitted FitField(std::string_view ansi, std::size_t width) {
    Fitted f{trim(ansi), false};
    if (f.text.size() > width) {
        f.cut = true;
        f.text.resize(width);
        if (!f.text.empty() && f.text.back() == '\r') f.text.pop_back();
        f.text = trimRight(f.text);
    }
    return f;
}

// Filled from the last digit back, so small values keep their leading zeros; DecodeImportMemory
// accepts exactly 16 digits.
std::string Hex64(std::uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        out[static_cast<std::size_t>(i)] = digits[v & 15];
    return out;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ansi::toUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The count is read before it is raised: the first entry of a content gets no suffix, the second
// "-1", the third "-2".
std::string UidMaker::make(const std::string& content) {
    const int n = seen_[content]++;
    std::string uid = "kd-" + Hex64(Fnv1a(content));
    if (n) uid += "-" + std::to_string(n);
    return uid + "@kestrelday";
}

} // namespace kd::exchange
