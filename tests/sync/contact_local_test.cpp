// The folder's side of a contact sync: contacts known by what they mean (not
// how a server writes their cards back), keys that let an edit travel as an
// update, the conflict copy.
#include "store/contact_record.h"
#include "sync/contact_local.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using F = ContactRecord::Field;

namespace {

// Phone and notes are left empty unless given; the phone is what the tests vary to get contacts
// with equal names but different contents.
ContactRecord contact(const std::string& first, const std::string& last, const std::string& book,
                      const std::string& phone = "", const std::string& notes = "") {
    ContactRecord r;
    r[F::FirstName] = first;
    r[F::LastName] = last;
    r[F::BookName] = book;
    r[F::HomePhone] = phone;
    r[F::Notes] = notes;
    return r;
}

// Encoded records have one fixed size and are laid end to end, so record n starts at n times
// ContactRecord::kSize.
std::string fileOf(const std::vector<ContactRecord>& rs) {
    std::string out;
    for (const ContactRecord& r : rs)
        out += r.encode();
    return out;
}

TEST(ContactLocal, AServersCopyOfTheCardMeansTheSameContact) {
    ContactRecord r = contact("Ada", "Lovelace", "Work", "555-0100", "Line one\r\nLine two");
    r[F::Middle] = "b";
    r[F::City] = "London";
    const std::string card = ContactCard(r, "kd-1");
    // As a server may write it back: other order, LF ends, a property of its own.
    std::string rewritten = "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Radicale//EN\nUID:kd-1\n";
    // Keeps the card from its N line up to END:VCARD; the + 2 skips the line break that the search
    // matched along with "N:". The header before it is replaced by the rewritten one.
    std::string rest = card.substr(card.find("\r\nN:") + 2);
    rest = rest.substr(0, rest.find("END:VCARD"));
    for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;)
        rest.replace(at, 2, "\n");
    rewritten += rest + "REV:20270101T000000Z\nEND:VCARD\n";
    for (const std::string& body : {card, rewritten}) {
        ServerCard got;
        std::string error;
        ASSERT_TRUE(ReadServerCard(body, "Work", got, error)) << error;
        EXPECT_TRUE(got.storable);
        EXPECT_EQ(got.uid, "kd-1");
        // The digest is taken from the contact's meaning, not from the card's bytes. If the two
        // differed here, a server that merely reformats a card would look as if somebody had
        // edited the contact.
        EXPECT_EQ(got.digest, ContactDigest(r, "Work")) << body;
        // The break inside the note is part of its value, so it comes back as CRLF even from the
        // card whose own lines end in LF.
        EXPECT_EQ(got.record.trimmed(F::Notes), "Line one\r\nLine two");
        EXPECT_EQ(got.record.bookName(), "Work");
    }
}

TEST(ContactLocal, KeysFollowTheNameAndTellEqualNamesApart) {
    const std::string file =
        fileOf({contact("Ada", "Lovelace", "Work", "1"), contact("Bob", "Hope", "Main"),
                contact("Ada", "Lovelace", "Work", "2"), contact("Cy", "Young", ""),
                contact("Ada", "Lovelace", "Work  ", "3"), contact("", "", "Work", "4")});
    const LocalContacts work = ListBookContacts(file, "Work");
    ASSERT_EQ(work.entries.size(), 3u); // blank book and nameless record left out
    // These are positions in the whole file, not within the book: Bob at 1 and Cy at 3 are passed
    // over but still counted. Record 4 belongs to the book because the blanks after "Work" do not
    // matter.
    EXPECT_EQ(work.records, (std::vector<int>{0, 2, 4}));
    // Equal names are numbered in file order: the first has the plain key, the next ones get "-2"
    // and "-3".
    EXPECT_EQ(work.entries[1].key, work.entries[0].key + "-2");
    EXPECT_EQ(work.entries[2].key, work.entries[0].key + "-3");
    EXPECT_NE(work.entries[0].digest, work.entries[1].digest);

    // Another phone number: the same key, another digest; another name: another key.
    const LocalContacts edited =
        ListBookContacts(fileOf({contact("Ada", "Lovelace", "Work", "9")}), "Work");
    // The key leaves the phone out, so the edited contact still meets its entry in the state and
    // goes out as an update, not as a delete and a new card.
    EXPECT_EQ(edited.entries[0].key, work.entries[0].key);
    EXPECT_NE(edited.entries[0].digest, work.entries[0].digest);
    const LocalContacts renamed =
        ListBookContacts(fileOf({contact("Ada", "King", "Work", "1")}), "Work");
    EXPECT_NE(renamed.entries[0].key, work.entries[0].key);
    // The same contact in another book is another card.
    const LocalContacts main =
        ListBookContacts(fileOf({contact("Ada", "Lovelace", "Main")}), "Main");
    EXPECT_NE(main.entries[0].key, work.entries[0].key);
}

TEST(ContactLocal, TheServersVersionOfAConflictIsMarkedAndLosesNothing) {
    const struct Case {
        const char* what;
        std::string last, notes;
        // The mark "CONFLICT -- " takes 12 characters of a last name that ends at 25, so 13 are
        // left and "Featherstonehaugh-Smith" stops at "Featherstoneh". The full marked name then
        // becomes the first line of the notes, ahead of what was there.
        std::string wantLast, wantNotes;
    } cases[] = {
        {"a short last name", "Lovelace", "Notes", "CONFLICT -- Lovelace", "Notes"},
        {"no last name", "", "", "CONFLICT --", ""},
        {"a last name the mark cuts", "Featherstonehaugh-Smith", "Notes",
         "CONFLICT -- Featherstoneh", "CONFLICT -- Featherstonehaugh-Smith\r\nNotes"},
    };
    for (const Case& c : cases) {
        const ContactRecord got = ConflictContact(contact("Ada", c.last, "Work", "1", c.notes));
        EXPECT_EQ(got.trimmed(F::LastName), c.wantLast) << c.what;
        EXPECT_EQ(got.trimmed(F::Notes), c.wantNotes) << c.what;
        EXPECT_EQ(got.trimmed(F::FirstName), "Ada") << c.what;
        EXPECT_EQ(got.trimmed(F::HomePhone), "1") << c.what;
    }
}

TEST(ContactLocal, AResourceThatIsNotOneCardIsRefused) {
    // Raw material for the bad bodies too: doubled it makes two cards, and its first half has no
    // END:VCARD.
    const std::string one = ContactCard(contact("Ada", "Lovelace", "Work"), "u");
    const struct Case {
        const char* what;
        std::string body;
        // Two different outcomes: read is false when the body is not exactly one card, while a
        // proper card that the folder cannot hold, such as one without a name, is read but not
        // storable.
        bool read, storable;
    } cases[] = {
        {"one card", one, true, true},
        {"two cards", one + one, false, false},
        {"no card", "", false, false},
        {"cut in half", one.substr(0, one.size() / 2), false, false},
        {"an iCalendar", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", false, false},
        {"a card without a name", "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n", true,
         false},
    };
    for (const Case& c : cases) {
        ServerCard got;
        std::string error;
        EXPECT_EQ(ReadServerCard(c.body, "Work", got, error), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(got.storable, c.storable) << c.what;
        } else {
            // A refusal must give its reason, since the caller has nothing else to report.
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

// A book renamed with its address book: only the book field of its records
// changes, and the state's entries follow its contacts to the new name, an
// edited one still seen as edited, a deleted one still as deleted.
TEST(ContactLocal, ARenamedBooksContactsKeepTheirPlaceInTheState) {
    const std::string file =
        fileOf({contact("Ada", "Lovelace", "Work", "1"), contact("Bob", "Hope", "Main"),
                contact("Alan", "Turing", "Work  ", "2")});
    const std::string renamed = WithBookRenamed(file, "Work", "Colleagues");
    // An assertion that stops the test, because the loop below cuts both files at the same
    // offsets.
    ASSERT_EQ(renamed.size(), file.size());
    for (std::size_t off = 0; off < file.size(); off += ContactRecord::kSize) {
        const std::string a = file.substr(off, ContactRecord::kSize);
        const std::string b = renamed.substr(off, ContactRecord::kSize);
        const ContactRecord ra = ContactRecord::decode(a), rb = ContactRecord::decode(b);
        // The third record's "Work  " counts as the same book and is renamed as well; Bob's "Main"
        // stays.
        EXPECT_EQ(rb.bookName(), ra.bookName() == "Work" ? "Colleagues" : ra.bookName());
        std::string ax = a, bx = b; // everything but the book field as it was
        // Cuts the book field out of both copies, so the comparison covers each remaining byte of
        // the record, padding included.
        ax.replace(ContactRecord::kOffset[F::BookName], ContactRecord::kWidth[F::BookName], "");
        bx.replace(ContactRecord::kOffset[F::BookName], ContactRecord::kWidth[F::BookName], "");
        EXPECT_EQ(ax, bx);
    }

    // Renaming moves no record, so entry i of both lists is the same contact. That pairing is
    // needed because the book's name is part of the key, and the rename changes the keys.
    const LocalContacts before = ListBookContacts(file, "Work");
    const LocalContacts after = ListBookContacts(renamed, "Colleagues");
    ASSERT_EQ(after.entries.size(), 2u);
    // A digest equal to the folder's means unchanged; 77 matches no contact here and so stands for
    // an edit, and "kd-gone" is a key that the folder no longer has.
    const std::vector<SyncEntry> state = {
        {"u", "s1", before.entries[0].key, "/a", "e", before.entries[0].digest}, // unchanged
        {"u", "s2", before.entries[1].key, "/b", "e", 77},                       // edited
        {"u", "s3", "kd-gone", "/c", "e", 78},                                   // deleted
    };
    const std::vector<SyncEntry> moved = RenamedEntries(state, before, after);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].key, after.entries[0].key);
    // The unchanged contact takes the digest it has under the new name, so the rename does not
    // pass for an edit.
    EXPECT_EQ(moved[0].digest, after.entries[0].digest);
    EXPECT_EQ(moved[1].key, after.entries[1].key);
    // The old digest is kept on purpose: it still differs from the contact's present one, so the
    // edit is sent at the next sync.
    EXPECT_EQ(moved[1].digest, 77u);
    // With no contact to follow, the entry stays as it was, and its missing key still shows the
    // deletion.
    EXPECT_EQ(moved[2], state[2]);
    EXPECT_EQ(moved[0].href, "/a");
}

// An edit goes to the server as its own card patched: only the properties
// the record maps change, in the card's version, line ends and encodings.
TEST(ContactLocal, AnEditPatchesOnlyWhatTheRecordMapsInTheServersCard) {
    // The 151 bytes fill the folded lines of the last case: the property's name and parameters
    // take 50 octets, so 25 x and "=" make 76, then 75 x and "=" make 76 again, and the last 50 x
    // are followed by the byte E9 written as "=E9".
    const std::string longNote = std::string(150, 'x') + "\xe9";
    const struct Case {
        const char* what;
        std::string server;
        F field;
        std::string value;
        std::string want;
    } cases[] = {
        {"a rename drops the sort string of the old name",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nN:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n"
         "SORT-STRING:Lovelace\r\nX-PET:cat\r\nEND:VCARD\r\n",
         F::LastName, "King",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nN:King;Ada;;;\r\nFN:Ada King\r\n"
         "X-PET:cat\r\nEND:VCARD\r\n"},
        {"a phone keeps its tel: URI and the card its LF ends",
         "BEGIN:VCARD\nVERSION:4.0\nUID:u\nN:Lovelace;Ada;;;\nFN:Ada Lovelace\n"
         "TEL;VALUE=uri;TYPE=home,voice:tel:555-0100\nPHOTO:data:image/png;base64,AAAA\n"
         "END:VCARD\n",
         F::HomePhone, "555-0199",
         "BEGIN:VCARD\nVERSION:4.0\nUID:u\nN:Lovelace;Ada;;;\nFN:Ada Lovelace\n"
         "TEL;VALUE=uri;TYPE=home,voice:tel:555-0199\nPHOTO:data:image/png;base64,AAAA\n"
         "END:VCARD\n"},
        {"a long 2.1 note goes quoted-printable in lines of 76 octets",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada\r\n"
         "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:old=E9\r\nEND:VCARD\r\n",
         F::Notes, longNote,
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada\r\n"
         "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:" +
             std::string(25, 'x') + "=\r\n" + std::string(75, 'x') + "=\r\n" +
             std::string(50, 'x') + "=E9\r\nEND:VCARD\r\n"},
    };
    for (const Case& c : cases) {
        ServerCard had;
        std::string error;
        ASSERT_TRUE(ReadServerCard(c.server, "Work", had, error)) << c.what << ": " << error;
        // Starts from what the server's card reads as and changes a single field, so any other
        // difference in the patched card comes from the patching itself.
        ContactRecord ours = had.record;
        ours[c.field] = c.value;
        // The third card has no UID line, and the expected text shows that none is added although
        // a uid is passed.
        const std::string got = PatchServerCard(c.server, ours, "Work", "u");
        EXPECT_EQ(got, c.want) << c.what;
        for (std::size_t at = 0, end; at < got.size(); at = end + 1) {
            end = got.find('\n', at);
            // The length of the line without its break: the LF at end is not counted, and a CR
            // before it is taken off, so CRLF and LF cards are measured alike.
            const std::size_t len = end - at - (got[end - 1] == '\r' ? 1 : 0);
            EXPECT_LE(len, 76u) << c.what << ": " << got.substr(at, end - at);
        }
        // What the server gets back reads as the record we sent.
        ServerCard back;
        ASSERT_TRUE(ReadServerCard(got, "Work", back, error)) << c.what << ": " << error;
        // If the patched card read differently from the record sent, the next sync would find a
        // change that nobody made.
        EXPECT_EQ(back.digest, ContactDigest(ours, "Work")) << c.what;
    }
}

TEST(ContactLocal, BookNamesCrossToTheServerAndBack) {
    EXPECT_EQ(BookNameOf("Work  "), "Work");
    // The server's names are UTF-8 and the record's have one byte a character, so the two bytes C3
    // A9 become E9, and DisplayNameOf turns them back.
    EXPECT_EQ(BookNameOf("Caf\xc3\xa9"), "Caf\xe9");
    EXPECT_EQ(DisplayNameOf("Caf\xe9"), "Caf\xc3\xa9");
    // A name longer than 30 characters is cut there, so two long server names with the same first
    // 30 give the same book name.
    EXPECT_EQ(BookNameOf(std::string(40, 'x')), std::string(30, 'x'));
    // The key becomes part of an address, so its space has to be percent-encoded.
    EXPECT_EQ(ContactResourceName("kd-1 2"), "kd-1%202.vcf");
}

} // namespace
