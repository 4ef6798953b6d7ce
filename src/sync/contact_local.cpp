#include "sync/contact_local.h"

#include "exchange/contact_exchange.h"
#include "exchange/exchange_text.h"
#include "exchange/vcard.h"
#include "store/fields.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include <cstdio>
#include <map>
#include <set>

namespace kd::sync {

namespace {

using F = ContactRecord::Field;

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string keyOf(const ContactRecord& r, std::string_view book) {
    std::string s(book);
    for (F f : {F::FirstName, F::Middle, F::LastName})
        s += '\n' + r.trimmed(f);
    return "kd-" + hex(exchange::Fnv1a64(s));
}

} // namespace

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
        if (const int k = ++seen[key]; k > 1) key += "-" + std::to_string(k);
        out.entries.push_back({key, RecordDigest(n.encode())});
        out.records.push_back(static_cast<int>(off / ContactRecord::kSize));
        out.contacts.push_back(r);
    }
    return out;
}

std::string ContactCard(const ContactRecord& r, std::string_view uid) {
    std::string card = exchange::ContactsToVCard(r.encode(), "");
    const std::size_t end = card.rfind("END:VCARD");
    if (end == std::string::npos) return card;
    card.insert(end, vcard::Fold("UID:" + std::string(uid)));
    return card;
}

bool ReadServerCard(std::string_view body, std::string_view book, ServerCard& out,
                    std::string& error) {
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

// The logical lines of a card (folds joined), without their ends.
std::vector<std::string> unfolded(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !out.empty())
            out.back() += line.substr(1);
        else if (!line.empty())
            out.emplace_back(line);
    }
    return out;
}

// The one property of a line, read as a card of its own.
bool propertyOf(const std::string& line, vcard::Property& out) {
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!vcard::Parse("BEGIN:VCARD\r\nVERSION:3.0\r\n" + vcard::Fold(line) + "END:VCARD\r\n", cards,
                      err) ||
        cards.size() != 1 || cards[0].props.size() != 1)
        return false;
    out = cards[0].props[0];
    return true;
}

std::string storeValue(std::string v, std::string_view scheme) {
    if (v.size() > scheme.size() && exchange::ToStoreText(v.substr(0, scheme.size())) == scheme)
        v.erase(0, scheme.size());
    return trim(exchange::ToStoreText(v));
}

} // namespace

std::string KeepServerFields(std::string_view ours, std::string_view server,
                             std::string_view book) {
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!vcard::Parse(server, cards, err) || cards.size() != 1 || cards[0].version != "3.0")
        return std::string(ours);
    // What the server's card gave the record: those values are ours to set.
    ContactRecord had;
    {
        exchange::ContactImport in;
        std::string error;
        if (exchange::ReadVCardFile(server, book, in, error) && in.records.size() == 1)
            had = in.records.front();
    }
    std::set<std::string> phones, mails;
    for (F f : {F::HomePhone, F::WorkPhone, F::Fax, F::Cell, F::Pager})
        phones.insert(had.trimmed(f));
    for (F f : {F::HomeEmail, F::WorkEmail})
        mails.insert(had.trimmed(f));
    static const std::set<std::string> mapped = {"BEGIN",  "END", "VERSION", "N",          "FN",
                                                 "ADR",    "URL", "NOTE",    "CATEGORIES", "UID",
                                                 "PRODID", "REV", "LABEL",   "SORT-STRING"};
    // The address the record took (the first at home, else the first); the others stay.
    int adrs = 0, chosen = -1;
    bool chosenHome = false;
    for (const vcard::Property* a : cards[0].all("ADR")) {
        if (chosen < 0 || (a->hasType("HOME") && !chosenHome)) {
            chosen = adrs;
            chosenHome = a->hasType("HOME");
        }
        ++adrs;
    }
    std::string kept;
    int adr = 0;
    for (const std::string& line : unfolded(server)) {
        vcard::Property p;
        if (!propertyOf(line, p)) continue;
        if (p.name == "ADR" && adr++ != chosen) {
            kept += vcard::Fold(line);
            continue;
        }
        if (mapped.count(p.name)) continue;
        if (p.name == "TEL" && phones.count(storeValue(p.text(), "tel:"))) continue;
        if (p.name == "EMAIL" && mails.count(storeValue(p.text(), "mailto:"))) continue;
        kept += vcard::Fold(line);
    }
    std::string card(ours);
    const std::size_t end = card.rfind("END:VCARD");
    if (end != std::string::npos) card.insert(end, kept);
    return card;
}

std::string ContactResourceName(std::string_view key) {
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
