#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A small, strict reader and writer of vCard 2.1, 3.0 and 4.0 files: content
// lines, folding, parameters, escapes, quoted-printable and the character
// sets that phones write. It knows no property's meaning beyond the
// structure; contact_exchange.h maps cards to contacts.
namespace kd::vcard {

struct Param {
    std::string name; // upper case; the bare parameters of 2.1 become TYPE or ENCODING
    std::vector<std::string> values;
};

struct Property {
    std::string group;
    std::string name; // upper case
    std::vector<Param> params;
    // The value as UTF-8 after quoted-printable and character-set decoding,
    // escapes still in; for a base64 value, the encoded text.
    std::string value;
    bool binary = false;
    // Why the value could not be decoded ("line 7: ..."), the value then
    // being the raw text; empty for a readable property.
    std::string unreadable;
    // Where its lines stand in the bytes parsed: [begin, end), folds and
    // line ends included.
    std::size_t begin = 0, end = 0;

    const Param* param(std::string_view name) const;
    // Whether a TYPE parameter names t (any case).
    bool hasType(std::string_view t) const;
    // The value with its escapes undone.
    std::string text() const;
    // The value split at unescaped ';' (N, ADR), each part unescaped.
    std::vector<std::string> components() const;
    // The value split at unescaped ',' (CATEGORIES), each part unescaped.
    std::vector<std::string> list() const;
};

struct Card {
    std::string version; // "2.1", "3.0" or "4.0"
    int line = 0;        // the line of its BEGIN
    std::vector<Property> props;
    std::size_t begin = 0, endLine = 0; // offsets of its BEGIN and its END line

    const Property* first(std::string_view name) const;
    std::vector<const Property*> all(std::string_view name) const;
};

struct Limits {
    std::size_t maxBytes = 32u << 20;
    std::size_t maxLine = 256u << 10; // one unfolded line
    std::size_t maxCards = 50000;
    std::size_t maxProperties = 2000; // of one card
    // A value that cannot be decoded (its character set, encoding or UTF-8)
    // leaves its property unreadable instead of failing the file, for a
    // caller that knows which properties it needs.
    bool keepUnreadable = false;
};

struct Error {
    int line = 0; // 0: the file as a whole
    std::string what;
    std::string text() const;
};

// Reads every card of bytes. Fails on the first fault, with nothing in cards.
bool Parse(std::string_view bytes, std::vector<Card>& cards, Error& err, const Limits& limits = {});

// Text escaped for a value: backslash, ';', ',' and line breaks.
std::string Escape(std::string_view utf8);

// Writes content lines: CR LF ends, folded at 75 octets without splitting a
// UTF-8 character.
class Writer {
public:
    // name with its parameters ("TEL;TYPE=HOME,VOICE") and an escaped value.
    void line(std::string_view nameAndParams, std::string_view value);
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// One content line folded to lines of at most 75 octets, each ended by CR LF.
std::string Fold(std::string_view line);

} // namespace kd::vcard
