#pragma once

#include "store/contact_record.h"
#include "sync/sync_plan.h"

#include <string>
#include <string_view>
#include <vector>

// The program folder's side of a contact sync, Qt-free: the contacts of one
// address book as the exchange's vCard mapping writes them, known by what
// they mean, and the server's cards read back into records.
namespace kd::sync {

struct LocalContacts {
    std::vector<LocalEntry> entries; // key and digest of each contact of the book
    std::vector<int> records;        // its record, 0-based, in the file's bytes
    std::vector<ContactRecord> contacts;
};

// The contacts of book (exact name, trailing blanks ignored) in records, the
// contact file's whole records. A record without a name is left out (no card
// can carry it). Key: a digest of the book and the name (first, middle,
// last), so an edit of anything else is an update of the same card; the
// second and later contacts of one name get "-2", "-3" in file order.
LocalContacts ListBookContacts(std::string_view records, std::string_view book);

// The records with every contact of book from moved to book to (only
// their book field changes).
std::string WithBookRenamed(std::string_view records, std::string_view from, std::string_view to);
// The state's entries of a book's address book with the keys and digests
// its contacts have once the book is renamed: before and after list the
// same contacts under the old and the new name. An entry whose record was
// edited since keeps its digest (so it is seen as edited), one whose
// record is gone stays as it was.
std::vector<SyncEntry> RenamedEntries(const std::vector<SyncEntry>& entries,
                                      const LocalContacts& before, const LocalContacts& after);

// The record as the mapping gives it back after a trip through a card:
// what a server's copy of our card reads as. Empty names give false.
bool NormalizeContact(const ContactRecord& in, std::string_view book, ContactRecord& out);
// The digest of what a contact means (of its normalised record).
std::uint64_t ContactDigest(const ContactRecord& r, std::string_view book);

// The vCard 3.0 of the contact with that UID, for a PUT.
std::string ContactCard(const ContactRecord& r, std::string_view uid);

// The server's card with the record's values in the properties the record
// maps (name, address, phones, e-mail addresses, web address, notes) where
// they differ from what the card gave it, in the card's own version, line
// ends and encodings; every other property (photo, birthday, organisation,
// further numbers, X- and grouped properties, the country, categories)
// byte for byte as the server had it. Anything but one card gives
// ContactCard(ours, uid).
std::string PatchServerCard(std::string_view server, const ContactRecord& ours,
                            std::string_view book, std::string_view uid);

struct ServerCard {
    std::string uid;          // as written in the card; empty without one
    bool storable = false;    // false: a card without a name
    ContactRecord record;     // into book
    std::uint64_t digest = 0; // ContactDigest of record
};
// A resource of the server: exactly one well-formed card, else false with
// the reason.
bool ReadServerCard(std::string_view body, std::string_view book, ServerCard& out,
                    std::string& error);

// The server's version kept beside the local one: "CONFLICT -- " before its
// last name (the field the contact list shows first); when that cuts the last
// name, the whole of it heads the notes.
ContactRecord ConflictContact(const ContactRecord& server);

// The resource's name: the key as ResourceName writes it, with ".vcf".
std::string ContactResourceName(std::string_view key);

// A book name as the contact file holds it: the server's display name in
// the code page, cut to the field, without trailing blanks.
std::string BookNameOf(std::string_view displayName);
// A book name as the server's display name (UTF-8).
std::string DisplayNameOf(std::string_view book);

} // namespace kd::sync
