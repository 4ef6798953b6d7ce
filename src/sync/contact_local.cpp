#include "sync/contact_local.h"

#include "exchange/contact_exchange.h"
#include "exchange/exchange_text.h"
#include "exchange/vcard.h"
#include "store/fields.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include <cstdio>
#include <map>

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
