// A server's vCard resource as the contact sync reads it: one card into a
// record of the book, and the card patched with an edit of the record. What
// is read has the digest it says; the card patched with the record it gave
// is the server's bytes unchanged; patched with an edit it is one
// well-formed card of its own version again.
#include "exchange/vcard.h"
#include "sync/contact_local.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace kd;
using namespace kd::sync;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ServerCard card;
    std::string error;
    if (!ReadServerCard(text, "Work", card, error) || !card.storable) return 0;
    if (card.record.bookName() != "Work") std::abort();
    if (ContactDigest(card.record, "Work") != card.digest) std::abort();
    if (PatchServerCard(text, card.record, "Work", "kd-1") != text) std::abort();
    std::vector<vcard::Card> before;
    vcard::Error err;
    if (!vcard::Parse(text, before, err)) std::abort();
    ContactRecord edited = card.record;
    using F = ContactRecord::Field;
    for (F f : {F::FirstName, F::Address, F::Zip, F::HomePhone, F::Fax, F::WorkEmail, F::WebAddress,
                F::Notes})
        edited[f] = edited.trimmed(f).empty() ? "N\xe9w; 1,2\r\nx" : "";
    const std::string sent = PatchServerCard(text, edited, "Work", "kd-1");
    std::vector<vcard::Card> cards;
    if (!vcard::Parse(sent, cards, err) || cards.size() != 1 ||
        cards[0].version != before[0].version)
        std::abort();
    // What the record does not map stands as its bytes stood.
    std::size_t at = 0;
    for (const vcard::Property& p : before[0].props) {
        static const std::set<std::string> mapped = {"N",   "FN",   "TEL",         "EMAIL", "ADR",
                                                     "URL", "NOTE", "SORT-STRING", "LABEL"};
        if (mapped.count(p.name)) continue;
        const std::string raw = text.substr(p.begin, p.end - p.begin);
        at = sent.find(raw, at);
        if (at == std::string::npos) std::abort();
        at += raw.size();
    }
    (void)ConflictContact(card.record);
    return 0;
}
