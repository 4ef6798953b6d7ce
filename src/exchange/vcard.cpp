/*
 * Turns the bytes of a vCard file into cards, and text into folded content lines. Parse drives the
 * reading: unfold joins physical lines into logical ones, parseContentLine splits each into name,
 * parameters and raw value, and decodeValue undoes the transfer encoding and then the character
 * set. Backslash escapes stay in the stored value until text, components or list is called, so
 * that an escaped separator can still be told from a real one. A fault fills the one Error passed
 * along and ends the parse with no cards, except for an undecodable value under keepUnreadable.
 * For writing, Escape prepares a value and Writer::line joins it to its name and folds the result.
 */
#include "exchange/vcard.h"

#include "exchange/exchange_text.h"
#include "store/ansi.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace kd::vcard {

namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansi::toUpper(a[i]) != ansi::toUpper(b[i])) return false;
    return true;
}

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Quoted-printable: =XY is a byte, "=" before a line end a soft break. The
// unfolded line keeps each soft break as one '\n' (no line holds a CR).
bool decodeQuotedPrintable(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (i + 1 == in.size()) continue; // a soft break at the very end
        // Two characters must follow the "=". "A=4" fails here, which also keeps the read of in[i
        // + 2] inside the text.
        if (i + 2 >= in.size()) return false;
        const int hi = exchange::HexDigit(in[i + 1]);
        const int lo = exchange::HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "=C3" gives 12 * 16 + 3 = 195. Such a byte may be only part of a character, so the
        // character set is looked at after the whole value is decoded.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Splits and unescapes in one pass, because once the backslashes are gone an escaped separator
// looks like a real one: "a\;b;c" split at ';' gives "a;b" and "c". There is at least one part, an
// empty one for an empty value.
std::vector<std::string> splitEscaped(std::string_view v, char sep) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash that ends the value escapes nothing and falls through to be kept as text.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char n = v[i + 1];
            ++i;
            if (n == 'n' || n == 'N')
                parts.back() += '\n';
            else if (n == '\\' || n == ';' || n == ',' || n == ':')
                parts.back() += n;
            else {
                // An unknown escape is kept whole: "\d" stays a backslash and a "d".
                parts.back() += '\\';
                parts.back() += n;
            }
        } else if (v[i] == sep) {
            parts.emplace_back();
        } else {
            parts.back() += v[i];
        }
    }
    return parts;
}

// Text of a character set into UTF-8 through iconv, which knows every set
// glibc does (SHIFT_JIS, ISO-8859-15, WINDOWS-1250, ...).
bool convertCharset(const std::string& charset, std::string& text, std::string& why) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        why = "the character set " + charset + " is not known";
        return false;
    }
    // Four bytes of room for each input byte and 16 more. iconv lowers outLeft as it writes, so
    // what remains of the room tells the length of the result.
    std::string out(text.size() * 4 + 16, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
    // The second call, with no input, writes out what the converter still holds back from the
    // first; without it the end of the text could be lost. An incomplete character at the end of
    // the input fails the first call.
    const bool ok = r != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &to, &outLeft) != static_cast<std::size_t>(-1);
    // Closed before the result is looked at, so that both ways out release the descriptor.
    iconv_close(cd);
    if (!ok) {
        why = "text that is not valid " + charset;
        return false;
    }
    out.resize(out.size() - outLeft);
    text = std::move(out);
    return true;
}

// One logical line. The number is that of its first physical line, and the offsets count in the
// bytes given to Parse, a byte order mark included. The text has lost its folds and line ends, so
// its length need not be end - begin.
struct Line {
    int number = 0;
    std::string text;
    std::size_t begin = 0, end = 0; // its physical lines in the bytes
};

// Whether the name-and-parameters part of a raw line asks for quoted-printable.
bool isQuotedPrintable(std::string_view raw) {
    // The colon before the value: one in a quoted parameter is not it.
    std::size_t colon = 0;
    for (bool quoted = false; colon < raw.size() && (quoted || raw[colon] != ':'); ++colon)
        if (raw[colon] == '"') quoted = !quoted;
    // A search of the whole head finds both the bare QUOTED-PRINTABLE of 2.1 and
    // ENCODING=QUOTED-PRINTABLE, before the parameters have been parsed.
    std::string head = ansi::upper(raw.substr(0, colon));
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

bool unfold(std::string_view bytes, std::size_t base, std::vector<Line>& lines, Error& err,
            const Limits& lim) {
    int number = 0;
    // Whether the logical line so far ends in a soft break, so that the next physical line belongs
    // to it whatever it starts with.
    bool continuesQp = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        std::size_t end = bytes.find('\n', i);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view phys = bytes.substr(i, end - i);
        i = end + 1;
        // The offset just past this line's end. On a last line without a '\n', i is one beyond the
        // size, hence the min.
        const std::size_t next = base + std::min(i, bytes.size());
        ++number;
        // CR LF, a lone LF, and the CR CR LF some phones write.
        while (!phys.empty() && phys.back() == '\r')
            phys.remove_suffix(1);
        // The carriage returns at the end are gone by now, so one found here has other text after
        // it.
        if (phys.find('\r') != std::string_view::npos) {
            err = {number, "a carriage return inside a line"};
            return false;
        }
        if (phys.find('\0') != std::string_view::npos) {
            err = {number, "a NUL byte"};
            return false;
        }
        if (phys.size() > lim.maxLine) {
            err = {number, "a line longer than " + std::to_string(lim.maxLine) + " bytes"};
            return false;
        }
        const bool folded = !phys.empty() && (phys[0] == ' ' || phys[0] == '\t');
        // Tested before the fold: after a soft break a leading space is part of the text, and
        // taking it for a fold would drop it.
        if (!lines.empty() && continuesQp) {
            lines.back().text += '\n'; // kept for the decoder's soft break
            lines.back().text += phys;
            lines.back().end = next;
        } else if (!lines.empty() && folded && !lines.back().text.empty()) {
            // Just one blank is the fold's own; "NOTE:ab" followed by "  cd" becomes "NOTE:ab cd".
            lines.back().text += phys.substr(1);
            lines.back().end = next;
        } else {
            lines.push_back({number, std::string(phys), base + start, next});
        }
        // Checked again on the joined text, since many short folds can add up to more than the
        // limit.
        if (lines.back().text.size() > lim.maxLine) {
            err = {lines.back().number,
                   "a line longer than " + std::to_string(lim.maxLine) + " bytes"};
            return false;
        }
        const std::string& t = lines.back().text;
        // The "=" alone is not enough: base64 padding ends a line the same way, and the line after
        // it must not be swallowed.
        continuesQp = !t.empty() && t.back() == '=' && isQuotedPrintable(t);
    }
    return true;
}

// Takes one value off the front of rest and leaves rest at whatever follows it. A quoted value
// loses its quotes and may hold ',', ';' and ':'.
bool parseParamValue(std::string_view& rest, std::string& value) {
    value.clear();
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        value = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        return true;
    }
    std::size_t k = 0;
    // A quote in the middle also stops the value. For TYPE=a"b it stays in rest, where
    // parseContentLine finds neither a separator nor the colon and refuses the line.
    while (k < rest.size() && rest[k] != ',' && rest[k] != ';' && rest[k] != ':' && rest[k] != '"')
        ++k;
    value = rest.substr(0, k);
    rest.remove_prefix(k);
    return true;
}

bool isEncodingWord(std::string_view v) {
    return sameNoCase(v, "QUOTED-PRINTABLE") || sameNoCase(v, "BASE64") || sameNoCase(v, "8BIT") ||
           sameNoCase(v, "7BIT") || sameNoCase(v, "B");
}

// name[;param...]:value
bool parseContentLine(const Line& line, Property& p, std::string& rawValue, Error& err) {
    std::string_view rest = line.text;
    auto fail = [&](const std::string& why) {
        err = {line.number, why};
        return false;
    };
    std::size_t k = 0;
    while (k < rest.size() && nameChar(rest[k]))
        ++k;
    if (k == 0) return fail("not a content line");
    p.name = ansi::upper(rest.substr(0, k));
    rest.remove_prefix(k);
    if (!rest.empty() && rest[0] == '.') {
        // The word read first was the group, so the name is read again after the dot.
        p.group = p.name;
        rest.remove_prefix(1);
        k = 0;
        while (k < rest.size() && nameChar(rest[k]))
            ++k;
        if (k == 0) return fail("not a content line");
        p.name = ansi::upper(rest.substr(0, k));
        rest.remove_prefix(k);
    }
    while (!rest.empty() && rest[0] == ';') {
        rest.remove_prefix(1);
        k = 0;
        while (k < rest.size() && nameChar(rest[k]))
            ++k;
        if (k == 0) return fail("a parameter without a name");
        Param prm;
        prm.name = ansi::upper(rest.substr(0, k));
        rest.remove_prefix(k);
        if (!rest.empty() && rest[0] == '=') {
            rest.remove_prefix(1);
            for (;;) {
                std::string v;
                if (!parseParamValue(rest, v)) return fail("an unclosed quote in a parameter");
                prm.values.push_back(std::move(v));
                if (rest.empty() || rest[0] != ',') break;
                rest.remove_prefix(1);
            }
        } else {
            // vCard 2.1: a bare value names its parameter.
            prm.values.push_back(prm.name);
            // "TEL;HOME" becomes TYPE=HOME and "NOTE;BASE64" becomes ENCODING=BASE64, so later
            // code needs to know just the one form.
            prm.name = isEncodingWord(prm.name) ? "ENCODING" : "TYPE";
        }
        p.params.push_back(std::move(prm));
    }
    if (rest.empty() || rest[0] != ':') return fail("not a content line");
    rawValue = rest.substr(1);
    return true;
}

// The order matters: quoted-printable yields bytes, the character set gives those bytes their
// meaning, and the UTF-8 check comes last, on what will be stored. On failure p.value is left
// alone and err is filled.
bool decodeValue(const Line& line, Property& p, std::string raw, Error& err) {
    const Param* enc = p.param("ENCODING");
    const std::string encoding = enc && !enc->values.empty() ? ansi::upper(enc->values[0]) : "";
    if (encoding == "BASE64" || encoding == "B") {
        // Base64 stays encoded and its alphabet is not checked; blanks and line breaks are
        // removed. The character set does not apply to it.
        p.binary = true;
        raw.erase(std::remove_if(raw.begin(), raw.end(),
                                 [](char c) { return c == ' ' || c == '\t' || c == '\n'; }),
                  raw.end());
        p.value = std::move(raw);
        return true;
    }
    if (encoding == "QUOTED-PRINTABLE") {
        std::string decoded;
        if (!decodeQuotedPrintable(raw, decoded)) {
            err = {line.number, "bad quoted-printable text"};
            return false;
        }
        raw = std::move(decoded);
    } else if (!encoding.empty() && encoding != "8BIT" && encoding != "7BIT") {
        err = {line.number, "an unknown encoding " + encoding};
        return false;
    }
    const Param* cs = p.param("CHARSET");
    const std::string charset = cs && !cs->values.empty() ? ansi::upper(cs->values[0]) : "UTF-8";
    // The Latin-1 names take the same conversion as Windows-1252.
    if (charset == "ISO-8859-1" || charset == "WINDOWS-1252" || charset == "CP1252" ||
        charset == "LATIN1") {
        raw = ansi::toUtf8(raw);
    } else if (charset != "UTF-8" && charset != "US-ASCII" && charset != "ASCII") {
        std::string why;
        if (!convertCharset(charset, raw, why)) {
            err = {line.number, why};
            return false;
        }
    }
    // Also catches 8-bit text that names no character set, since UTF-8 is then assumed.
    if (!exchange::IsValidUtf8(raw)) {
        err = {line.number, "text that is not valid UTF-8"};
        return false;
    }
    p.value = std::move(raw);
    return true;
}

} // namespace

std::string Error::text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + what : what;
}

// The first match wins, and n must be in upper case. The pointer goes into params and lasts until
// that vector changes.
const Param* Property::param(std::string_view n) const {
    for (const Param& prm : params)
        if (prm.name == n) return &prm;
    return nullptr;
}

bool Property::hasType(std::string_view t) const {
    for (const Param& prm : params) {
        if (prm.name != "TYPE") continue;
        for (const std::string& v : prm.values) {
            std::string_view s = v;
            // A quoted TYPE="home,voice" arrives as one value and is split here. After the last
            // word, at becomes size + 1 and ends the loop.
            for (std::size_t at = 0; at <= s.size();) {
                std::size_t comma = s.find(',', at);
                if (comma == std::string_view::npos) comma = s.size();
                if (sameNoCase(s.substr(at, comma - at), t)) return true;
                at = comma + 1;
            }
        }
    }
    return false;
}

// Leaves ';' and ',' as plain text; front() exists even for an empty value.
std::string Property::text() const {
    return splitEscaped(value, '\0').front();
}

// Empty parts are kept, so positions hold: "Doe;;Ann" gives three parts, the second empty.
std::vector<std::string> Property::components() const {
    return splitEscaped(value, ';');
}

std::vector<std::string> Property::list() const {
    return splitEscaped(value, ',');
}

const Property* Card::first(std::string_view n) const {
    for (const Property& p : props)
        if (p.name == n) return &p;
    return nullptr;
}

std::vector<const Property*> Card::all(std::string_view n) const {
    std::vector<const Property*> out;
    for (const Property& p : props)
        if (p.name == n) out.push_back(&p);
    return out;
}

bool Parse(std::string_view bytes, std::vector<Card>& cards, Error& err, const Limits& lim) {
    cards.clear();
    // Takes the error by value, because some callers pass err itself.
    auto fail = [&](Error e) {
        err = std::move(e);
        cards.clear();
        return false;
    };
    if (bytes.size() > lim.maxBytes)
        return fail({0, "larger than " + std::to_string(lim.maxBytes >> 20) + " MB"});
    std::size_t base = 0;
    // The byte order mark is skipped, and base puts its 3 bytes back into every offset.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        base = 3;
    }
    std::vector<Line> lines;
    if (!unfold(bytes, base, lines, err, lim)) return fail(err);

    // The card between its BEGIN and its END. It points into cards, which grows only at a BEGIN,
    // and a BEGIN is refused while a card is open, so the pointer stays good.
    Card* open = nullptr;
    // Until the first BEGIN a fault in a line means that this is no vCard file at all, so the
    // error then names no line.
    bool sawAny = false;
    for (const Line& line : lines) {
        if (line.text.find_first_not_of(" \t") == std::string::npos) continue;
        Property p;
        std::string raw;
        if (!parseContentLine(line, p, raw, err)) {
            if (!sawAny) return fail({0, "not a vCard file"});
            return fail(err);
        }
        if (p.name == "BEGIN") {
            if (!sameNoCase(raw, "VCARD"))
                return fail(sawAny ? Error{line.number, "BEGIN:" + raw + " is not a card"}
                                   : Error{0, "not a vCard file"});
            if (open) return fail({line.number, "a card inside a card"});
            if (cards.size() >= lim.maxCards)
                return fail({line.number, "more than " + std::to_string(lim.maxCards) + " cards"});
            cards.emplace_back();
            open = &cards.back();
            open->line = line.number;
            open->begin = line.begin;
            sawAny = true;
            continue;
        }
        if (!open)
            return fail(sawAny ? Error{line.number, "text outside a card"}
                               : Error{0, "not a vCard file"});
        if (p.name == "END") {
            if (!sameNoCase(raw, "VCARD")) return fail({line.number, "END:" + raw + " in a card"});
            // VERSION may stand anywhere in the card, so its absence is known only here.
            if (open->version.empty()) return fail({open->line, "a card without a VERSION"});
            open->endLine = line.begin;
            open = nullptr;
            continue;
        }
        // Kept in the card's version and not among its props, so it does not count towards
        // maxProperties.
        if (p.name == "VERSION") {
            if (!open->version.empty()) return fail({line.number, "a second VERSION"});
            if (raw != "2.1" && raw != "3.0" && raw != "4.0")
                return fail({line.number, "vCard version " + raw + " is not supported"});
            open->version = raw;
            continue;
        }
        if (open->props.size() >= lim.maxProperties)
            return fail({line.number,
                         "a card with more than " + std::to_string(lim.maxProperties) + " lines"});
        // With keepUnreadable the decoder gets a copy, because the raw text is still needed as the
        // value if decoding fails.
        if (!decodeValue(line, p, lim.keepUnreadable ? raw : std::move(raw), err)) {
            if (!lim.keepUnreadable) return fail(err);
            p.unreadable = err.text();
            p.value = std::move(raw);
            // Cleared so that a parse that succeeds does not hand back the error of a property it
            // kept.
            err = {};
        }
        p.begin = line.begin;
        p.end = line.end;
        open->props.push_back(std::move(p));
    }
    if (open) return fail({open->line, "the card has no END:VCARD (the file is cut short)"});
    if (cards.empty()) return fail({0, "not a vCard file"});
    return true;
}

// The reverse of splitEscaped. Parts of a structured value must be escaped one by one before they
// are joined with ';', or the separators would be escaped too.
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            // CR LF is one line break and gives one "\n"; a lone CR gives one as well.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Fold(std::string_view line) {
    std::string out;
    std::size_t room = 75;
    while (line.size() > room) {
        // If octets 75 and 76 are one two-byte character, line[75] is its second byte and the cut
        // moves back to 74. The lower bound of 1 makes sure that each round takes something off
        // the line.
        std::size_t cut = room;
        // Never inside a UTF-8 character: back up over continuation bytes.
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.substr(0, cut);
        out += "\r\n ";
        line.remove_prefix(cut);
        // The space that starts a continuation counts as one of its 75 octets: 160 ASCII
        // characters are split into 75, 74 and 11.
        room = 74;
    }
    out += line;
    out += "\r\n";
    return out;
}

// Joined before folding, since the name and parameters count towards the first 75 octets.
void Writer::line(std::string_view nameAndParams, std::string_view value) {
    std::string l(nameAndParams);
    l += ':';
    l += value;
    out_ += Fold(l);
}

} // namespace kd::vcard
