// A vCard file of random bytes: the reader, the cards as contacts, the
// comparison with a stored contact file, and the writer's cards read back.
#include "exchange/contact_exchange.h"
#include "exchange/vcard.h"
#include "memory_storage.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    exchange::ContactImport imp;
    std::string error;
    if (!exchange::ReadVCardFile(bytes, size % 2 ? "Book" : "", imp, error)) return 0;
    std::string records;
    for (const ContactRecord& r : imp.records)
        records += r.encode();
    exchange::ImportMemory memory;
    exchange::DropStoredContacts(records.substr(0, records.size() / 2), memory, imp);
    // What the writer makes of any contact must read back.
    const std::string written = exchange::ContactsToVCardFile(records, "");
    std::vector<vcard::Card> cards;
    vcard::Error err;
    if (!written.empty() && !vcard::Parse(written, cards, err)) __builtin_trap();
    return 0;
}
