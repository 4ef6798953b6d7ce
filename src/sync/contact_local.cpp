/*
 * Turns the contact records of one book into entries a sync can compare, reads server cards into
 * records, and writes record changes back into a server's card. Both sides go through
 * NormalizeContact, a trip through vCard text and back, so that their digests compare like with
 * like. PatchServerCard parses the card and lets CardPatch compare the record it gave with the
 * present one; its steps note new lines for the properties concerned, and result sets them between
 * the server's untouched bytes. The helpers before that class write heads and values in the card's
 * own version and line ends.
 */
#include "sync/contact_local.h"

#include "exchange/contact_exchange.h"
#include "exchange/exchange_text.h"
#include "exchange/vcard.h"
#include "store/fields.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include "store/ansi.h"
#include "store/digest.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace kd::sync {

namespace {

using F = ContactRecord::Field;

// Only the book and the three name parts count, so editing a phone number keeps the key while
// renaming the contact changes it. The line breaks keep neighbouring parts apart: "Ann", "Lee" and
// "AnnLee", "" differ.
std::string keyOf(const ContactRecord& r, std::string_view book) {
    std::string s(book);
    for (F f : {F::FirstName, F::Middle, F::LastName})
        s += '\n' + r.trimmed(f);
    return "kd-" + exchange::Hex64(Fnv1a(s));
}

} // namespace

// Writes the record as a card and reads that card back, which leaves what survives the vCard form.
// Gives false, with out untouched, when that does not yield exactly one record; callers then skip
// the record or use it as it stands.
bool NormalizeContact(const ContactRecord& in, std::string_view book, ContactRecord& out) {
    exchange::ContactImport back;
    std::string error;
    if (!exchange::ReadVCardFile(exchange::ContactsToVCard(in.encode(), ""), book, back, error) ||
        back.records.size() != 1)
        return false;
    out = back.records.front();
    return true;
}

std::uint64_t ContactDigest(const ContactRecord& r, std::string_view book) {
    ContactRecord n;
    return RecordDigest(NormalizeContact(r, book, n) ? n.encode() : r.encode());
}

LocalContacts ListBookContacts(std::string_view records, std::string_view book) {
    LocalContacts out;
    std::map<std::string, int> seen;
    const std::string name = trimRight(book);
    for (std::size_t off = 0; off + ContactRecord::kSize <= records.size();
         off += ContactRecord::kSize) {
        const ContactRecord r = ContactRecord::decode(records.substr(off, ContactRecord::kSize));
        ContactRecord n;
        if (r.bookName() != name || !NormalizeContact(r, name, n)) continue;
        std::string key = keyOf(n, name);
        // Contacts of the same name share a key, so the second in file order gets "-2" and the
        // third "-3". Changing their order in the file swaps these keys.
        if (const int k = ++seen[key]; k > 1) key += "-" + std::to_string(k);
        out.entries.push_back({key, RecordDigest(n.encode())});
        // The record's number in the whole file, not within the book. The three lists grow
        // together, so one index serves them all.
        out.records.push_back(static_cast<int>(off / ContactRecord::kSize));
        out.contacts.push_back(r);
    }
    return out;
}

std::string WithBookRenamed(std::string_view records, std::string_view from, std::string_view to) {
    std::string out(records);
    const std::string old = trimRight(from);
    // Cut or padded to exactly the field's width: the replacement then leaves the length and all
    // later offsets as they were.
    std::string field(to.substr(0, ContactRecord::kWidth[F::BookName]));
    field.resize(ContactRecord::kWidth[F::BookName], ' ');
    for (std::size_t off = 0; off + ContactRecord::kSize <= out.size(); off += ContactRecord::kSize)
        if (trimRight(ContactField(std::string_view(out).substr(off, ContactRecord::kSize),
                                   F::BookName)) == old)
            out.replace(off + ContactRecord::kOffset[F::BookName], field.size(), field);
    return out;
}

// A key is built from the book's name, so a rename gives its contacts new keys. Record i in before
// is taken to be record i in after, so both lists must come from the same records in the same
// order.
std::vector<SyncEntry> RenamedEntries(const std::vector<SyncEntry>& entries,
                                      const LocalContacts& before, const LocalContacts& after) {
    const std::size_t n = before.entries.size();
    if (after.entries.size() != n) return entries;
    std::vector<SyncEntry> out = entries;
    // Each record is claimed once and each entry moved once, so equal digests are paired off one
    // by one. An entry that matches nothing keeps its old key.
    std::vector<bool> used(n, false), moved(out.size(), false);
    // The unchanged records first (the same digest), then edited ones (the same key).
    for (const bool unchanged : {true, false})
        for (std::size_t k = 0; k < out.size(); ++k)
            for (std::size_t i = 0; i < n && !moved[k]; ++i) {
                const LocalEntry& b = before.entries[i];
                if (used[i] || (unchanged ? b.digest != out[k].digest : b.key != out[k].key))
                    continue;
                used[i] = moved[k] = true;
                out[k].key = after.entries[i].key;
                // An edited record keeps the old digest, so that the edit still shows as a
                // difference after the rename.
                if (unchanged) out[k].digest = after.entries[i].digest;
            }
    return out;
}

std::string ContactCard(const ContactRecord& r, std::string_view uid) {
    std::string card = exchange::ContactsToVCard(r.encode(), "");
    // The UID goes in as the card's last property. Without an END line the card comes back with no
    // UID added.
    const std::size_t end = card.rfind("END:VCARD");
    if (end == std::string::npos) return card;
    card.insert(end, vcard::Fold("UID:" + std::string(uid)));
    return card;
}

bool ReadServerCard(std::string_view body, std::string_view book, ServerCard& out,
                    std::string& error) {
    // A reused out would otherwise keep the uid or record of the card before.
    out = {};
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!vcard::Parse(body, cards, err)) {
        error = err.text();
        return false;
    }
    if (cards.size() != 1) {
        error = std::to_string(cards.size()) + " cards in one resource";
        return false;
    }
    // Taken before the test for a storable record, so that a card without one still gives its uid.
    if (const vcard::Property* uid = cards[0].first("UID")) out.uid = uid->value;
    exchange::ContactImport in;
    if (!exchange::ReadVCardFile(body, book, in, error)) return false;
    if (in.records.size() != 1) return true; // no name: nothing the file can hold
    out.storable = true;
    out.record = in.records.front();
    out.digest = ContactDigest(out.record, book);
    return true;
}

ContactRecord ConflictContact(const ContactRecord& server) {
    ContactRecord r = server;
    const std::string last = r.trimmed(F::LastName);
    const std::string marked = kConflictMark + last;
    // When mark and name together are too long, the full marked name heads the notes, before the
    // old text, because the last name fitted below cannot hold all of it.
    if (marked.size() > ContactRecord::kWidth[F::LastName]) {
        std::string notes = kConflictMark + last;
        const std::string old = r.trimmed(F::Notes);
        if (!old.empty()) notes += "\r\n" + old;
        r[F::Notes] = exchange::FitField(notes, ContactRecord::kWidth[F::Notes]).text;
    }
    r[F::LastName] = exchange::FitField(marked, ContactRecord::kWidth[F::LastName]).text;
    return r;
}

namespace {

bool latinCharset(std::string_view cs) {
    const std::string u = ansi::upper(cs);
    return u == "ISO-8859-1" || u == "WINDOWS-1252" || u == "CP1252" || u == "LATIN1";
}

bool startsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && ansi::lower(s.substr(0, prefix.size())) == prefix;
}

// How the server's card writes its lines: its version and line end.
struct Style {
    std::string version, eol;
    bool v21() const { return version == "2.1"; }
};

// The name and parameters of a property as its lines stand (unfolded), up
// to the colon before its value.
std::string rawHead(std::string_view raw) {
    std::string line;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' || raw[i] == '\n') {
            // The place after the break, taking CR LF as two characters. With TEL;TY, CR LF, a
            // blank and PE=CELL:1, the CR is at 6, next is 8 and reading goes on at 9, giving
            // TEL;TYPE=CELL:1.
            const std::size_t next = raw[i] == '\r' && i + 1 < raw.size() ? i + 2 : i + 1;
            if (next < raw.size() && (raw[next] == ' ' || raw[next] == '\t')) {
                i = next;
                continue;
            }
            break;
        }
        line += raw[i];
    }
    // A colon inside quotes belongs to a parameter: ADR;LABEL="a:b":;;x ends at the second colon.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return line.substr(0, i);
    }
    return line;
}

// The property's name and parameters written again, without its encoding
// and character set (the value is written anew) and without drop.
std::string builtHead(const vcard::Property& p, const Style& st,
                      std::initializer_list<std::string_view> drop) {
    std::string h = p.group.empty() ? p.name : p.group + "." + p.name;
    for (const vcard::Param& prm : p.params) {
        if (prm.name == "ENCODING" || prm.name == "CHARSET" ||
            std::find(drop.begin(), drop.end(), prm.name) != drop.end())
            continue;
        // 2.1's own form for types that can stand bare.
        if (st.v21() && prm.name == "TYPE" &&
            std::all_of(prm.values.begin(), prm.values.end(), [](const std::string& v) {
                // One value that is empty or has any other character sends the whole parameter to
                // the longer form below. HOME and VOICE become ;HOME;VOICE.
                return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                });
            })) {
            for (const std::string& v : prm.values)
                h += ";" + v;
            continue;
        }
        h += ";" + prm.name;
        for (std::size_t k = 0; k < prm.values.size(); ++k) {
            const std::string& v = prm.values[k];
            // Values share one parameter: home and work give ;TYPE=home,work. One holding a colon,
            // semicolon or comma is quoted so that it cannot end the head or the value early.
            h += k ? "," : "=";
            h += v.find_first_of(":;,") == std::string::npos ? v : "\"" + v + "\"";
        }
    }
    return h;
}

std::string withEol(std::string lines, const Style& st) {
    if (st.eol == "\r\n") return lines;
    std::string out;
    for (std::size_t at = 0, crlf; at < lines.size(); at = crlf + 2) {
        crlf = lines.find("\r\n", at);
        if (crlf == std::string::npos) return out + lines.substr(at);
        out += lines.substr(at, crlf - at) + st.eol;
    }
    return out;
}

// Quoted-printable lines of at most 76 octets, soft breaks between them.
std::string quotedPrintable(std::string out, std::string_view bytes, const Style& st) {
    static const char* hex = "0123456789ABCDEF";
    std::size_t width = out.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::string piece;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            piece = "=0D=0A";
            ++i;
        } else if ((c > ' ' && c < 127 && c != '=') ||
                   (c == ' ' && i + 1 < bytes.size() && width > 0)) {
            // A blank stays bare in the middle of a line; the value's last one is written =20,
            // since blanks at a line's end may be lost on the way.
            piece = std::string(1, static_cast<char>(c));
        } else {
            piece = {'=', hex[c >> 4], hex[c & 15]};
        }
        // 75 leaves room for the = of the soft break. At width 74 the three characters of =E9 go
        // to a new line whole, so an escape is never split.
        if (width + piece.size() > 75) {
            out += "=" + st.eol;
            width = 0;
            if (piece == " ") piece = "=20"; // no line starts with a blank
        }
        out += piece;
        width += piece.size();
    }
    return out + st.eol;
}

// One property's lines in the card's own form: head (old's own when it
// stands as it can, else written again) and a value already escaped for the
// version. vCard 2.1 values beyond ASCII or over several lines go
// quoted-printable in old's character set where that holds them, else UTF-8.
std::string propertyLines(std::string_view server, const vcard::Property* old,
                          const std::string& freshHead, std::string value, const Style& st,
                          std::initializer_list<std::string_view> drop = {}) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\r' && c != '\n';
    });
    const bool qp = st.v21() && !plain;
    std::string head = freshHead;
    if (old) {
        // The old head can stand only while it describes the new value. An encoding or character
        // set it names may not fit the value written here, so the head is then built again.
        // freshHead is used just when there is no old property.
        bool again = qp || old->param("ENCODING") || old->param("CHARSET");
        for (std::string_view d : drop)
            again = again || old->param(d);
        head = again ? builtHead(*old, st, drop)
                     : rawHead(server.substr(old->begin, old->end - old->begin));
    }
    if (!qp) return withEol(vcard::Fold(head + ":" + value), st);
    std::string charset = "UTF-8";
    if (const vcard::Param* cs = old ? old->param("CHARSET") : nullptr;
        cs && !cs->values.empty() && latinCharset(cs->values[0])) {
        std::string latin = ansi::fromUtf8(value);
        // The card's character set is kept only when the value survives the way there and back; if
        // one letter is lost, the whole value goes out as UTF-8.
        if (ansi::toUtf8(latin) == value) {
            charset = cs->values[0];
            value = std::move(latin);
        }
    }
    return quotedPrintable(head + ";CHARSET=" + charset + ";ENCODING=QUOTED-PRINTABLE:", value, st);
}

// Text as a value of the version: escaped in 3.0 and 4.0; in 2.1 only a
// part's ';' (its line breaks go quoted-printable).
std::string valueText(std::string_view utf8, const Style& st, bool part = false) {
    if (!st.v21()) return vcard::Escape(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == ';' && part) out += '\\';
        // quotedPrintable keeps CR LF together as =0D=0A, so a lone LF gets its CR here: a, LF, b
        // ends as a=0D=0Ab.
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) out += '\r';
        out += utf8[i];
    }
    return out;
}

// A value split at its unescaped ';', the escapes kept; a line break that
// quoted-printable decoding left in it written as the version writes one.
std::vector<std::string> rawParts(std::string_view v, std::size_t count, const Style& st) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            // Takes the backslash with the character after it and steps over both, so a\;b;c
            // splits into a\;b and c.
            parts.back() += v.substr(i++, 2);
        } else if (v[i] == ';') {
            parts.emplace_back();
        } else if (v[i] == '\r' || v[i] == '\n') {
            if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
            parts.back() += st.v21() ? "\r\n" : "\\n";
        } else {
            parts.back() += v[i];
        }
    }
    parts.resize(std::max(parts.size(), count));
    return parts;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k)
        out += (k ? ";" : "") + parts[k];
    return out;
}

std::set<std::string> typesOf(const vcard::Property& p) {
    std::set<std::string> out;
    for (const vcard::Param& prm : p.params)
        if (prm.name == "TYPE")
            for (const std::string& v : prm.values)
                out.insert(ansi::upper(v));
    return out;
}

// Where a phone, address or link of the record goes when the card has none.
struct Slot {
    F field;
    const char *v21, *v30, *v40, *scheme;
};
constexpr Slot kSlots[] = {
    {F::HomePhone, "TEL;HOME;VOICE", "TEL;TYPE=HOME,VOICE", "TEL;TYPE=home,voice", "tel:"},
    {F::WorkPhone, "TEL;WORK;VOICE", "TEL;TYPE=WORK,VOICE", "TEL;TYPE=work,voice", "tel:"},
    {F::Fax, "TEL;FAX", "TEL;TYPE=FAX", "TEL;TYPE=fax", "tel:"},
    {F::Cell, "TEL;CELL", "TEL;TYPE=CELL", "TEL;TYPE=cell", "tel:"},
    {F::Pager, "TEL;PAGER", "TEL;TYPE=PAGER", "TEL;TYPE=pager", "tel:"},
    {F::HomeEmail, "EMAIL;INTERNET;HOME", "EMAIL;TYPE=INTERNET,HOME", "EMAIL;TYPE=home", "mailto:"},
    {F::WorkEmail, "EMAIL;INTERNET;WORK", "EMAIL;TYPE=INTERNET,WORK", "EMAIL;TYPE=work", "mailto:"},
    {F::WebAddress, "URL", "URL", "URL", nullptr},
};

// A phone number or address that a tel: or mailto: URI holds as it stands.
bool uriSafe(std::string_view v) {
    // A blank is not among them: 555-0100 passes, 555 0100 does not.
    return std::all_of(v.begin(), v.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("+-.()@_*#").find(c) != std::string_view::npos;
    });
}

const char* headFor(const Slot& s, const Style& st) {
    return st.v21() ? s.v21 : st.version == "4.0" ? s.v40 : s.v30;
}

// One patch of a server's card: what the card gave the record, what the
// record is now, and the new lines of each property the record changed.
class CardPatch {
public:
    CardPatch(std::string_view server, const vcard::Card& card, const ContactRecord& ours,
              std::string_view book)
        : server_(server), card_(card), st_(styleOf(server, card)) {
        // On failure the card counts as an empty record with no sources, so every field that ours
        // fills is seen as changed and written from the record.
        if (!exchange::ReadCard(card, book, had_, &from_)) {
            had_ = ContactRecord{};
            from_.fill(-1);
        }
        if (!NormalizeContact(ours, book, want_)) want_ = ours;
        // had_ takes the same trip as want_, or differences of form alone would pass for changes
        // and rewrite properties nobody edited.
        if (ContactRecord n; NormalizeContact(had_, book, n)) had_ = n;
    }

    void name();
    void address();
    void phonesMailsAndWeb();
    void notes();
    // The server's bytes with the new lines in place of the old ones.
    std::string result() const;

private:
    static Style styleOf(std::string_view server, const vcard::Card& card) {
        const std::size_t lineEnd = server.find('\n', card.begin);
        const bool crlf =
            lineEnd != std::string_view::npos && lineEnd > 0 && server[lineEnd - 1] == '\r';
        return {card.version, crlf ? "\r\n" : "\n"};
    }
    bool changed(F f) const { return had_.trimmed(f) != want_.trimmed(f); }
    std::string text(F f) const { return exchange::FromStoreText(want_.trimmed(f)); }
    int source(F f) const { return from_[static_cast<std::size_t>(f)]; }
    const vcard::Property* prop(int i) const {
        return i >= 0 ? &card_.props[static_cast<std::size_t>(i)] : nullptr;
    }
    // p has to point into card_.props itself, as its index is worked out from the address.
    int indexOf(const vcard::Property* p) const {
        return p ? static_cast<int>(p - card_.props.data()) : -1;
    }
    void write(const vcard::Property* old, const std::string& head, const std::string& value,
               std::initializer_list<std::string_view> drop = {}) {
        std::string lines = propertyLines(server_, old, head, value, st_, drop);
        if (old)
            replaced_[indexOf(old)] = std::move(lines);
        else
            added_ += lines;
    }
    // p must not be null: it would be kept under -1, and result looks up each index kept here.
    void drop(const vcard::Property* p) { replaced_[indexOf(p)] = ""; }
    void dropAll(std::string_view name, const std::set<std::string>* types = nullptr) {
        for (const vcard::Property& p : card_.props)
            if (p.name == name && (!types || typesOf(p) == *types)) drop(&p);
    }

    // server_ and card_ belong to the caller and must outlive the patch.
    std::string_view server_;
    const vcard::Card& card_;
    const Style st_;
    exchange::CardSources from_;
    ContactRecord had_, want_;
    // Ordered by index, which result needs to walk the server's bytes from front to back.
    std::map<int, std::string> replaced_; // property: its new lines, "" when it goes
    std::string added_;                   // before END:VCARD
};

void CardPatch::name() {
    if (!changed(F::FirstName) && !changed(F::Middle) && !changed(F::LastName)) return;
    const vcard::Property* n = card_.first("N");
    const bool keep = n && !n->binary; // its parts are text to keep
    std::vector<std::string> parts = rawParts(keep ? n->value : "", 5, st_);
    std::vector<std::string> shown = keep ? n->components() : std::vector<std::string>{};
    shown.resize(5);
    // A name part stays as the card wrote it unless the record changed it.
    for (auto [f, k] : {std::pair{F::LastName, 0}, {F::FirstName, 1}, {F::Middle, 2}}) {
        // An unchanged part stays only when it came from this N; one taken from elsewhere is
        // filled in from the record.
        if (!changed(f) && keep && source(f) == indexOf(n)) continue;
        parts[k] = valueText(text(f), st_, true);
        shown[k] = text(f);
    }
    write(n, "N", joined(parts), {"SORT-AS"});
    std::string fn;
    // First, middle, last, out of N's order of last, first, middle: Doe;Ann;Marie gives Ann Marie
    // Doe. Prefix and suffix stay in N alone.
    for (std::size_t k : {1, 2, 0})
        if (!trim(shown[k]).empty()) fn += (fn.empty() ? "" : " ") + trim(shown[k]);
    // 3.0 and 4.0 require an FN, so a missing one is added there; a 2.1 card has its FN rewritten
    // only if it had one.
    if (const vcard::Property* f = card_.first("FN"); f || !st_.v21())
        write(f, "FN", valueText(fn, st_));
    dropAll("SORT-STRING"); // it sorted the old name
}

void CardPatch::address() {
    if (!changed(F::Address) && !changed(F::City) && !changed(F::State) && !changed(F::Zip)) return;
    const vcard::Property* a = prop(source(F::Address));
    const bool none = text(F::Address).empty() && text(F::City).empty() && text(F::State).empty() &&
                      text(F::Zip).empty();
    if (a) {
        const std::set<std::string> types = typesOf(*a);
        dropAll("LABEL", &types); // the label of the old address
    }
    if (a && none) {
        drop(a);
    } else if (!none) {
        const bool keep = a && !a->binary;
        std::vector<std::string> parts = rawParts(keep ? a->value : "", 7, st_);
        // Parts 0 and 1 are emptied so that an old box or extended address does not stay beside
        // the new street. An unchanged street leaves all three as the card has them.
        if (changed(F::Address) || !keep) {
            parts[0].clear();
            parts[1].clear();
            parts[2] = valueText(text(F::Address), st_, true);
        }
        // Changing just the zip to 22222 turns ;;1 Main St;Town;ST;11111;USA into ;;1 Main
        // St;Town;ST;22222;USA. The country in part 6 is not written here and stays.
        for (auto [f, k] : {std::pair{F::City, 3}, {F::State, 4}, {F::Zip, 5}})
            if (changed(f) || !keep) parts[k] = valueText(text(f), st_, true);
        write(a,
              st_.v21()              ? "ADR;HOME"
              : st_.version == "4.0" ? "ADR;TYPE=home"
                                     : "ADR;TYPE=HOME",
              joined(parts), {"LABEL"});
    }
}

void CardPatch::phonesMailsAndWeb() {
    for (const Slot& slot : kSlots) {
        if (!changed(slot.field)) continue;
        const vcard::Property* p = prop(source(slot.field));
        const std::string v = text(slot.field);
        if (v.empty()) {
            if (p) drop(p);
            continue;
        }
        if (!slot.scheme) {
            // A URI, not text, as long as it stays on its line.
            write(p, headFor(slot, st_),
                  v.find_first_of("\r\n") == std::string::npos ? v : valueText(v, st_));
        } else if (p && startsNoCase(p->value, slot.scheme) && uriSafe(v)) {
            // The scheme stays as the card spells it, and the empty head goes unused because p
            // exists. From tel:555-0100, a new 555-0199 gives tel:555-0199, while 555 0199 goes to
            // the text form below, without VALUE.
            write(p, "", p->value.substr(0, std::string_view(slot.scheme).size()) + v);
        } else {
            // Text where the card had a URI that cannot hold the value as it stands.
            write(p, headFor(slot, st_), valueText(v, st_), {"VALUE"});
        }
    }
}

void CardPatch::notes() {
    if (!changed(F::Notes)) return;
    const std::vector<const vcard::Property*> all = card_.all("NOTE");
    // One notes field stands against all NOTE properties, so all are dropped first; the write
    // below then puts the new text in the first one's place, over its drop.
    for (const vcard::Property* p : all)
        drop(p);
    if (!text(F::Notes).empty())
        write(all.empty() ? nullptr : all.front(), "NOTE", valueText(text(F::Notes), st_));
}

std::string CardPatch::result() const {
    std::string out;
    std::size_t at = 0;
    // Copies the bytes up to each property, puts its new lines there and goes on after its old
    // end. With nothing replaced or added, the server's text comes out unchanged.
    for (const auto& [i, lines] : replaced_) {
        const vcard::Property& p = card_.props[static_cast<std::size_t>(i)];
        out += server_.substr(at, p.begin - at);
        out += lines;
        at = p.end;
    }
    out += server_.substr(at, card_.endLine - at);
    out += added_;
    out += server_.substr(card_.endLine);
    return out;
}

} // namespace

std::string PatchServerCard(std::string_view server, const ContactRecord& ours,
                            std::string_view book, std::string_view uid) {
    std::vector<vcard::Card> cards;
    vcard::Error err;
    // Without exactly one readable card there is nothing to patch, so the contact is written
    // whole. uid serves that case alone; a patched card keeps the UID it has.
    if (!vcard::Parse(server, cards, err) || cards.size() != 1) return ContactCard(ours, uid);
    CardPatch patch(server, cards[0], ours, book);
    patch.name();
    patch.address();
    patch.phonesMailsAndWeb();
    patch.notes();
    return patch.result();
}

std::string ContactResourceName(std::string_view key) {
    // The last four characters of ResourceName's result give way to .vcf, so it has to end in a
    // suffix of that length.
    std::string name = ResourceName(key);
    return name.substr(0, name.size() - 4) + ".vcf";
}

std::string BookNameOf(std::string_view displayName) {
    return trimRight(
        exchange::FitField(exchange::ToStoreText(displayName), ContactRecord::kWidth[F::BookName])
            .text);
}

std::string DisplayNameOf(std::string_view book) {
    return exchange::FromStoreText(trimRight(book));
}

} // namespace kd::sync
