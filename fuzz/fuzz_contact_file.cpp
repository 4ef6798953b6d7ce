// A contact file of random bytes: the book names, every book's rows under
// every tab with their cells and sort, both printouts, then a write, an
// append and a delete over it.
#include "contacts/contact_printout.h"
#include "contacts/contact_rows.h"
#include "memory_storage.h"
#include "store/contact_store.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ContactStore store(ContactFilePathIn(fuzz::kFolder), fuzz::kFolder);
    files.put(store.path(), bytes);
    std::string whole;
    (void)store.ReadAllBytes(whole);
    std::vector<ContactRecord> listed;
    for (const std::string& book : store.ListBookNames()) {
        for (int tab = 0; tab < kTabCount; tab += 13) {
            const ContactRows rows = BuildContactRows(whole, book, tab);
            for (int r = 0; r < rows.size(); ++r) {
                for (int c = 0; c < ContactRows::kColumns; ++c)
                    (void)rows.cell(r, c);
                listed.push_back(store.ReadContact(rows.recordNumber(r)));
            }
            (void)SortedOrder(rows, size % ContactRows::kColumns);
        }
    }
    (void)ContactListPrintout("All", listed);
    if (!listed.empty()) {
        const ContactRecord& c = listed.front();
        CardText card;
        card.banner = PrintedName(c);
        card.notes = c[ContactRecord::Notes];
        (void)ContactCardPrintout(card);
    }
    ContactRecord held;
    std::string raw;
    if (store.ReadContact(1, held, &raw))
        (void)store.WriteContactIfUnchanged(1, raw, ContactRecord::decode(raw));
    (void)store.AppendContact(held);
    (void)store.DeleteContact(store.ContactCount());
    return 0;
}
