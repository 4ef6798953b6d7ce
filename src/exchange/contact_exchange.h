#pragma once

#include "exchange/import_memory.h"
#include "exchange/import_report.h"
#include "exchange/vcard.h"
#include "store/contact_record.h"
#include "store/status.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Contacts to and from vCard files.
namespace kd::exchange {

// Every contact of the records (whole 1626-byte records), or only those of
// book when it is not empty, as vCard 3.0 in file order; count receives how many.
std::string ContactsToVCard(std::string_view records, std::string_view book, int* count = nullptr);
// As ContactsToVCard, for a file: each card also carries the UID its record's
// bytes give it, and a contact of no book an empty X-KESTRELDAY-BOOK, so that
// it comes back in no book.
std::string ContactsToVCardFile(std::string_view records, std::string_view book,
                                int* count = nullptr);
// As ContactsToVCardFile, each card handed to write as it is made, so the
// file is never held whole. The first failure of write is returned.
Status ContactsToVCardFileTo(std::string_view records, std::string_view book,
                             const std::function<Status(std::string_view)>& write,
                             int* count = nullptr);

struct ContactImport {
    std::vector<ContactRecord> records;
    std::vector<EntryKey> keys;         // what the file says of each record's card
    std::vector<ImportReport> adjusted; // what was adjusted of each, not yet in report
    ImportReport report;
};

// Reads a vCard file (2.1, 3.0 or 4.0) into contact records. Each goes into
// book when it is not empty, else into its first category, else "Main".
// Fails, with nothing in out, on a file that is no well-formed vCard.
bool ReadVCardFile(std::string_view bytes, std::string_view book, ContactImport& out,
                   std::string& error);

// Which property of a card each field of its record came from (an index
// into the card's props), -1 for none; Notes: the last of its NOTEs.
using CardSources = std::array<int, ContactRecord::kFieldCount>;

// One card into a record as ReadVCardFile reads it; false for a card
// without a name. from, when given, receives where each field came from.
bool ReadCard(const vcard::Card& card, std::string_view book, ContactRecord& out,
              CardSources* from = nullptr);

// Drops the cards imported before (by the memory) and those this program
// exported from the stored records (by their UIDs), counting them in the
// report, and remembers the rest in memory, with their adjustments counted.
void DropStoredContacts(std::string_view storedRecords, ImportMemory& memory, ContactImport& in);

} // namespace kd::exchange
