// A server's vCard resource as the contact sync reads it: one card into a
// record of the book, and our card for it with the server's other
// properties kept. What is read has the digest it says; what is sent is one
// well-formed card again.
#include "exchange/vcard.h"
#include "sync/contact_local.h"

#include <cstdlib>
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
    const std::string sent = KeepServerFields(ContactCard(card.record, "kd-1"), text, "Work");
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!vcard::Parse(sent, cards, err) || cards.size() != 1) std::abort();
    (void)ConflictContact(card.record);
    return 0;
}
