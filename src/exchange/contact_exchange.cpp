/*
 * Turns fixed-size contact records into vCard text and back. Export steps through the record
 * bytes, has cardOf build one card per record and hands it to a callback, which collects the text
 * or passes it on. Import parses the text, and readCard fills a record from each card through a
 * CardReader, counting in an ImportReport what did not fit. ReadVCardFile leaves records, keys and
 * adjustments in vectors that share an index; DropStoredContacts comes after it, filters those
 * vectors and adds the adjustments of the kept cards to the report.
 */
#include "exchange/contact_exchange.h"

#include "exchange/exchange_text.h"
#include "exchange/vcard.h"
#include "store/ansi.h"
#include "store/contact_store.h"
#include "store/digest.h"
#include "store/fields.h"

#include <map>
#include <set>

namespace kd::exchange {

namespace {

using F = ContactRecord::Field;

// Written with an empty value by the file export for a contact of no book; readCard looks for it
// before CATEGORIES when the caller names no book.
constexpr const char* kBookProp = "X-KESTRELDAY-BOOK";

// Each Kind holds the singular and the plural wording of one loss the import report counts.
constexpr Kind kCutText{"text cut to its field's width", "texts cut to their field's width"};
constexpr Kind kNoName{"card without a name", "cards without a name"};
constexpr Kind kMorePhones{"further phone number left out", "further phone numbers left out"};
constexpr Kind kMoreEmails{"further e-mail address left out", "further e-mail addresses left out"};
constexpr Kind kMoreAddresses{"further address left out", "further addresses left out"};
constexpr Kind kCountries{"country of an address left out", "countries of addresses left out"};
constexpr Kind kPhotos{"photo left out", "photos left out"};
constexpr Kind kBirthdays{"birthday or anniversary left out",
                          "birthdays and anniversaries left out"};
constexpr Kind kOrganisations{"organisation or title left out",
                              "organisations and titles left out"};
constexpr Kind kNearest{"text had characters the store cannot hold",
                        "texts had characters the store cannot hold"};
constexpr Kind kOther{"other field left out", "other fields left out"};

std::string out(const ContactRecord& r, F f) {
    return FromStoreText(r.trimmed(f));
}

// An empty field gives no line at all, so a record without a fax number has no TEL;TYPE=FAX in its
// card.
void addIf(vcard::Writer& w, std::string_view head, const std::string& value) {
    if (!value.empty()) w.line(head, vcard::Escape(value));
}

std::string cardOf(const ContactRecord& r) {
    vcard::Writer w;
    w.line("BEGIN", "VCARD");
    w.line("VERSION", "3.0");
    const std::string first = out(r, F::FirstName), middle = out(r, F::Middle),
                      last = out(r, F::LastName);
    // N has five parts: family, given, middle, prefix, suffix. Each part is escaped before the
    // semicolons are joined in, so that only the separators stay bare. The record has no prefix or
    // suffix, hence the two empty parts at the end: Lee;Ann;B;;
    w.line("N",
           vcard::Escape(last) + ";" + vcard::Escape(first) + ";" + vcard::Escape(middle) + ";;");
    // A space goes in only between parts that are there: "Ann", "" and "Lee" give "Ann Lee", and a
    // last name alone gets no leading space.
    std::string fn = first;
    for (const std::string& part : {middle, last})
        if (!part.empty()) fn += (fn.empty() ? "" : " ") + part;
    w.line("FN", vcard::Escape(fn));
    const std::string street = out(r, F::Address), city = out(r, F::City), state = out(r, F::State),
                      zip = out(r, F::Zip);
    // ADR has seven parts. The leading ";;" leaves the post office box and the extended address
    // empty, and the last ";" leaves the country empty, as the record has a field for none of
    // them.
    if (!(street + city + state + zip).empty())
        w.line("ADR;TYPE=HOME", ";;" + vcard::Escape(street) + ";" + vcard::Escape(city) + ";" +
                                    vcard::Escape(state) + ";" + vcard::Escape(zip) + ";");
    addIf(w, "TEL;TYPE=HOME,VOICE", out(r, F::HomePhone));
    addIf(w, "TEL;TYPE=WORK,VOICE", out(r, F::WorkPhone));
    addIf(w, "TEL;TYPE=FAX", out(r, F::Fax));
    addIf(w, "TEL;TYPE=CELL", out(r, F::Cell));
    addIf(w, "TEL;TYPE=PAGER", out(r, F::Pager));
    addIf(w, "EMAIL;TYPE=INTERNET,HOME", out(r, F::HomeEmail));
    addIf(w, "EMAIL;TYPE=INTERNET,WORK", out(r, F::WorkEmail));
    addIf(w, "URL", out(r, F::WebAddress));
    addIf(w, "NOTE", out(r, F::Notes));
    const std::string book = FromStoreText(r.bookName());
    if (!book.empty()) w.line("CATEGORIES", vcard::Escape(book));
    w.line("END", "VCARD");
    return w.bytes();
}

// Writes the fields of one record and notes for each which property it came from. Call from()
// before set() or mark(), as both use the property named last. It holds references only, so card,
// record and report must outlive it.
class CardReader {
public:
    CardReader(const vcard::Card& card, ContactRecord& r, ImportReport& rep, CardSources* from)
        : card_(card), r_(r), rep_(rep), from_(from) {
        // Fields that are never set keep -1, which stands for no source.
        if (from_) from_->fill(-1);
    }

    // The property the next fields come from.
    void from(const vcard::Property* p) { at_ = p ? static_cast<int>(p - card_.props.data()) : -1; }
    // Field f set from that property.
    void mark(F f) {
        if (from_) (*from_)[static_cast<std::size_t>(f)] = at_;
    }
    // The text is converted before it is fitted, because the width counts characters of the
    // store's text and not UTF-8 bytes. One value can be counted twice, once for replaced
    // characters and once for being cut.
    void set(F f, std::string_view utf8) {
        bool changed = false;
        Fitted fit = FitField(ToStoreText(utf8, &changed), ContactRecord::kWidth[f]);
        if (changed) rep_.cut(kNearest);
        if (fit.cut) rep_.cut(kCutText);
        r_[f] = fit.text;
        mark(f);
    }
    // A field of blanks counts as free, so setFirstFree may write over it.
    bool empty(F f) const { return trim(r_[f]).empty(); }
    // The first of the fields that is still free, or none.
    bool setFirstFree(std::initializer_list<F> fields, std::string_view v, Kind more) {
        // Fields are tried in the order given and a filled one is never overwritten. With home,
        // work and cell all free, three untyped numbers fill them in turn and a fourth is counted
        // under more.
        for (F f : fields)
            if (empty(f)) {
                set(f, v);
                return true;
            }
        rep_.cut(more);
        return false;
    }

private:
    const vcard::Card& card_;
    ContactRecord& r_;
    ImportReport& rep_;
    CardSources* from_;
    // Index into card_.props, or -1. from() gets it by pointer subtraction, so the property handed
    // to it must be an element of that vector and not a copy.
    int at_ = -1;
};

// A number may be written as a URI; the scheme is matched in any case, so "TEL:+15550100" gives
// "+15550100".
std::string telValue(const vcard::Property& p) {
    std::string v = p.text();
    if (v.size() > 4 && ansi::lower(v.substr(0, 4)) == "tel:") v.erase(0, 4);
    return v;
}

std::string mailValue(const vcard::Property& p) {
    std::string v = p.text();
    if (v.size() > 7 && ansi::lower(v.substr(0, 7)) == "mailto:") v.erase(0, 7);
    return v;
}

// A card may write fewer parts than the standard has; a missing one reads as empty instead of
// running past the end.
std::string part(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

// Tells which properties readCard passes over without counting them as left out: those it handles
// by name and those whose absence from the record is not reported. ORG is not among them, since it
// is a loss unless it served as the name.
bool ignored(const std::string& name) {
    static const char* const names[] = {"FN",
                                        "N",
                                        "TEL",
                                        "EMAIL",
                                        "ADR",
                                        "URL",
                                        "NOTE",
                                        "CATEGORIES",
                                        "PRODID",
                                        "REV",
                                        "UID",
                                        "KIND",
                                        "SOURCE",
                                        "NAME",
                                        "MAILER",
                                        "CLASS",
                                        "LABEL",
                                        "SORT-STRING",
                                        "X-PHONETIC-FIRST-NAME",
                                        "X-PHONETIC-LAST-NAME"};
    for (const char* n : names)
        if (name == n) return true;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    return name.rfind("X-", 0) == 0;
}

// The properties a record's fields come from.
bool usedForRecord(const std::string& name) {
    // ORG belongs here although the record has no field for it: it becomes the last name when N
    // and FN give none. An unreadable value in one of these refuses the whole file.
    for (const char* n :
         {"N", "FN", "ORG", "TEL", "EMAIL", "ADR", "URL", "NOTE", "CATEGORIES", kBookProp})
        if (name == n) return true;
    return false;
}

Kind kindOf(const std::string& name) {
    if (name == "PHOTO" || name == "LOGO" || name == "SOUND") return kPhotos;
    if (name == "BDAY" || name == "ANNIVERSARY") return kBirthdays;
    if (name == "ORG" || name == "TITLE" || name == "ROLE") return kOrganisations;
    return kOther;
}

// One card into a record; false (and counted) when it has no name to store.
bool readCard(const vcard::Card& card, std::string_view book, ContactRecord& r, ImportReport& rep,
              CardSources* from = nullptr) {
    ImportReport& local = rep;
    CardReader in(card, r, local, from);
    // The caller's record may have been used before; without this, fields the card does not
    // mention would keep their old text. The marker is set afterwards, as it is a field too and is
    // cleared with the rest.
    for (std::size_t f = 0; f < ContactRecord::kFieldCount; ++f)
        r.fields[f].clear();
    r[F::Marker] = ContactRecord::kMarker;

    if (const vcard::Property* n = card.first("N")) {
        const auto parts = n->components();
        in.from(n);
        in.set(F::LastName, part(parts, 0));
        in.set(F::FirstName, part(parts, 1));
        // The record keeps a single capital as middle name. "Beth" becomes "B" and counts as cut,
        // while "b" and "B." become "B" without being counted, since no more than a dot is lost.
        std::string middle = trim(ToStoreText(part(parts, 2)));
        if (!middle.empty()) {
            if (middle.size() > 1 && !(middle.size() == 2 && middle[1] == '.')) local.cut(kCutText);
            // Written directly and not through set(), so the source has to be marked by hand.
            r[F::Middle] = std::string(1, ansi::toUpper(middle[0]));
            in.mark(F::Middle);
        }
    }
    // Remembers the ORG used as a name, so that the loop over the properties below does not count
    // it as left out.
    const vcard::Property* nameFromOrg = nullptr;
    if (in.empty(F::FirstName) && in.empty(F::LastName)) {
        // Without a first or last name in N, the whole FN goes into the last name unsplit: "Ann
        // Lee" is stored as last name "Ann Lee". The first part of ORG is tried only when FN is
        // missing or blank.
        if (const vcard::Property* fn = card.first("FN"); fn && !trim(fn->text()).empty()) {
            in.from(fn);
            in.set(F::LastName, fn->text());
        } else if ((nameFromOrg = card.first("ORG"))) {
            in.from(nameFromOrg);
            in.set(F::LastName, part(nameFromOrg->components(), 0));
        }
    }
    // Checked again because FN and ORG may both have been missing or blank. The record is partly
    // filled at this point, so the caller must not use it after false.
    if (in.empty(F::FirstName) && in.empty(F::LastName)) {
        rep.skipEntry(kNoName);
        return false;
    }

    // The first HOME address wins, else the first of any type. For WORK, HOME, HOME the second is
    // taken, and two are counted as left out.
    const vcard::Property* adr = nullptr;
    int addresses = 0;
    for (const vcard::Property* a : card.all("ADR")) {
        ++addresses;
        if (!adr || (a->hasType("HOME") && !adr->hasType("HOME"))) adr = a;
    }
    if (addresses > 1) local.cut(kMoreAddresses, addresses - 1);
    if (adr) {
        in.from(adr);
        const auto parts = adr->components();
        // The record has one street field, so the extended address and then the box follow the
        // street: "PO Box 9;Apt 4;12 Elm St" becomes "12 Elm St, Apt 4, PO Box 9".
        std::string street = part(parts, 2);
        for (std::size_t i : {std::size_t{1}, std::size_t{0}})
            if (!trim(part(parts, i)).empty())
                street += (street.empty() ? "" : ", ") + part(parts, i);
        in.set(F::Address, street);
        in.set(F::City, part(parts, 3));
        in.set(F::State, part(parts, 4));
        in.set(F::Zip, part(parts, 5));
        if (!trim(part(parts, 6)).empty()) local.cut(kCountries);
    }

    // Goes in the card's order, so of two numbers for the same field the earlier one is stored.
    for (const vcard::Property& p : card.props) {
        in.from(&p);
        if (p.name == "TEL") {
            const std::string v = telValue(p);
            if (trim(v).empty()) continue;
            // A number often has several types, and the order of these tests decides between them:
            // one typed both WORK and FAX goes to the fax field, never to the work phone.
            if (p.hasType("FAX"))
                in.setFirstFree({F::Fax}, v, kMorePhones);
            else if (p.hasType("CELL"))
                in.setFirstFree({F::Cell}, v, kMorePhones);
            else if (p.hasType("PAGER"))
                in.setFirstFree({F::Pager}, v, kMorePhones);
            else if (p.hasType("WORK"))
                in.setFirstFree({F::WorkPhone}, v, kMorePhones);
            else if (p.hasType("HOME"))
                in.setFirstFree({F::HomePhone}, v, kMorePhones);
            else
                in.setFirstFree({F::HomePhone, F::WorkPhone, F::Cell}, v, kMorePhones);
        } else if (p.name == "EMAIL") {
            const std::string v = mailValue(p);
            if (trim(v).empty()) continue;
            if (p.hasType("WORK"))
                in.setFirstFree({F::WorkEmail}, v, kMoreEmails);
            else if (p.hasType("HOME"))
                in.setFirstFree({F::HomeEmail}, v, kMoreEmails);
            else
                in.setFirstFree({F::HomeEmail, F::WorkEmail}, v, kMoreEmails);
        } else if (p.name == "URL") {
            if (in.empty(F::WebAddress)) in.set(F::WebAddress, p.text());
        } else if (p.name == "NOTE") {
            std::string note = trim(p.text());
            // The notes so far are in the store's text and are turned back first, because set()
            // converts the joined text as a whole. Two notes "a" and "b" end up as "a" and "b" on
            // separate lines.
            if (!in.empty(F::Notes)) note = FromStoreText(r[F::Notes]) + "\n" + note;
            in.set(F::Notes, note);
        } else if (!ignored(p.name) && &p != nameFromOrg) {
            local.cut(kindOf(p.name));
        }
    }

    std::string bookName(book);
    // A book given by the caller or the default one comes from no property, so its source is -1
    // unless a branch below names one.
    in.from(nullptr);
    // This program's own file says when a contact was in no book.
    const vcard::Property* ownBook = book.empty() ? card.first(kBookProp) : nullptr;
    // An empty value is kept as it is: it means no book, and must not fall through to the default
    // book below.
    if (ownBook) {
        in.from(ownBook);
        bookName = trim(ownBook->text());
    } else if (bookName.empty()) {
        if (const vcard::Property* c = card.first("CATEGORIES")) {
            in.from(c);
            bookName = trim(part(c->list(), 0));
        }
        // Reached with no category at all or with a blank first one.
        if (bookName.empty()) bookName = kMainBook;
    }
    in.set(F::BookName, bookName);

    return true;
}

} // namespace

namespace {

// Each card is handed to write as it is made; the first failure ends it.
Status cards(std::string_view records, std::string_view book, int* count, bool asFile,
             const std::function<Status(std::string_view)>& write) {
    int n = 0;
    UidMaker uids;
    // The condition asks for a whole record, so leftover bytes at the end are not read.
    for (std::size_t off = 0; off + ContactRecord::kSize <= records.size();
         off += ContactRecord::kSize) {
        const std::string_view rec = records.substr(off, ContactRecord::kSize);
        const ContactRecord r = ContactRecord::decode(rec);
        // Made for each record, even one the book filter skips, so that the maker sees the same
        // sequence here as in DropStoredContacts, which compares these UIDs.
        const std::string uid = uids.make(std::string(rec));
        if (!book.empty() && r.bookName() != book) continue;
        std::string card = cardOf(r);
        if (asFile) {
            // The extra lines go in before the closing line. rfind looks from the end, so the same
            // words inside a note are not mistaken for it.
            std::string more = vcard::Fold("UID:" + uid);
            if (r.bookName().empty()) more += vcard::Fold(std::string(kBookProp) + ":");
            card.insert(card.rfind("END:VCARD"), more);
        }
        // On a failure count is left untouched; it is set only once all records have been gone
        // through.
        if (Status s = write(card); !s) return s;
        ++n;
    }
    if (count) *count = n;
    return Status::Ok();
}

std::string cardsText(std::string_view records, std::string_view book, int* count, bool asFile) {
    std::string bytes;
    (void)cards(records, book, count, asFile, [&bytes](std::string_view card) { // cannot fail
        bytes += card;
        return Status::Ok();
    });
    return bytes;
}

// What the file says of a card: its UID and a digest of its lines without
// REV, which changes with every export.
EntryKey keyOf(std::string_view bytes, const vcard::Card& card) {
    EntryKey key{'C', {}, 0};
    if (const vcard::Property* uid = card.first("UID")) key.uid = uid->text();
    // Joins the raw bytes of the properties, not their decoded values. begin and end are offsets
    // into the text the card was parsed from, so bytes must be that same text.
    std::string kept;
    for (const vcard::Property& p : card.props)
        if (p.name != "REV") kept.append(bytes.substr(p.begin, p.end - p.begin));
    key.digest = Fnv1a(kept);
    return key;
}

} // namespace

std::string ContactsToVCard(std::string_view records, std::string_view book, int* count) {
    return cardsText(records, book, count, false);
}

std::string ContactsToVCardFile(std::string_view records, std::string_view book, int* count) {
    return cardsText(records, book, count, true);
}

Status ContactsToVCardFileTo(std::string_view records, std::string_view book,
                             const std::function<Status(std::string_view)>& write, int* count) {
    return cards(records, book, count, true, write);
}

bool ReadVCardFile(std::string_view bytes, std::string_view book, ContactImport& out,
                   std::string& error) {
    // Clears what an earlier call left. Every refusal below comes before the first record is
    // added, so a failed read leaves out empty.
    out = {};
    // The export of a book without contacts is an empty file: it holds no
    // cards rather than being no vCard file.
    std::string_view content = bytes;
    // content serves only the test for an empty file. Parse and keyOf both get bytes, byte order
    // mark included, so that the offsets in the cards fit.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!vcard::Parse(bytes, cards, err, {.keepUnreadable = true})) {
        error = err.text();
        return false;
    }
    // A value that cannot be read refuses the file only where the record
    // needs it; any other is left out, as the properties the record has no
    // field for are.
    for (const vcard::Card& card : cards)
        for (const vcard::Property& p : card.props)
            if (!p.unreadable.empty() && usedForRecord(p.name)) {
                error = p.unreadable;
                return false;
            }
    // Counts cards before nameless ones are dropped.
    if (cards.size() > static_cast<std::size_t>(ContactStore::kMaxRecords)) {
        error = "more contacts than a contact file can hold";
        return false;
    }
    for (const vcard::Card& card : cards) {
        ContactRecord r;
        ++out.report.entries;
        // Together with takeAdjustments this singles out what this one card added to the report.
        // It is held back until DropStoredContacts knows whether the card is kept.
        const ImportReport before = out.report;
        const bool named = readCard(card, book, r, out.report);
        ImportReport adjusted = out.report.takeAdjustments(before);
        // A nameless card adds to none of the three vectors, so index i means the same card in all
        // of them.
        if (!named) continue;
        out.records.push_back(std::move(r));
        out.keys.push_back(keyOf(bytes, card));
        out.adjusted.push_back(std::move(adjusted));
    }
    out.report.contacts = static_cast<int>(out.records.size());
    return true;
}

bool ReadCard(const vcard::Card& card, std::string_view book, ContactRecord& out,
              CardSources* from) {
    // The counts go into a report of its own that ends with the call; the caller learns only
    // whether the card had a name.
    ImportReport report;
    return readCard(card, book, out, report, from);
}

void DropStoredContacts(std::string_view stored, ImportMemory& memory, ContactImport& in) {
    // UIDs the stored records have now, made in file order from their current bytes just as the
    // export makes them.
    std::set<std::string> own;
    UidMaker uids;
    for (std::size_t off = 0; off + ContactRecord::kSize <= stored.size();
         off += ContactRecord::kSize)
        own.insert(uids.make(std::string(stored.substr(off, ContactRecord::kSize))));
    std::vector<ContactRecord> fresh;
    std::vector<EntryKey> keys;
    for (std::size_t i = 0; i < in.records.size(); ++i) {
        const EntryKey& key = in.keys[i];
        // The memory is asked about each key. Only a card it does not know is then looked up among
        // the stored records, and only if its UID has the form this program gives.
        if (memory.take(key) || (IsOwnUid(key.uid) && own.count(key.uid))) {
            ++in.report.alreadyStored;
            continue;
        }
        memory.add(key);
        // Only cards that are kept bring their adjustments into the report, so a repeated import
        // does not tell of cuts in contacts it drops.
        in.report.addAdjustments(in.adjusted[i]);
        fresh.push_back(std::move(in.records[i]));
        keys.push_back(key);
    }
    in.records = std::move(fresh);
    in.keys = std::move(keys);
    // From here on adjusted no longer matches records by index, so an import goes through this
    // function once.
    in.adjusted.clear();
    in.report.contacts = in.report.entriesKept = static_cast<int>(in.records.size());
}

} // namespace kd::exchange
