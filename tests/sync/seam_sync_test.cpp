// Whole syncs of a folder against a collection kept in memory behind the
// transport seam, which stores exactly what it is sent: what the folder
// cannot hold is remembered and not fetched again until it changes.
#include "exchange/vcard.h"
#include "store/contact_store.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "store/tasks_notes.h"
#include "support/held_workers.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"
#include "sync/calendar_sync.h"
#include "sync/contact_local.h"
#include "sync/contact_sync.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include "memory_dav.h"
#include "radicale_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
using F = ContactRecord::Field;

namespace {

// Handed both to the calendar sync and to the reader that counts local entries, so that the two
// look at the same kinds. VFREEBUSY is not among them.
const std::vector<std::string> kKinds = {"VEVENT", "VTODO", "VJOURNAL"};

// The UID is the same for each call, so two results put under one name are one entry that changed.
// The rule is spliced in as it stands between DTEND and SUMMARY, so it must be a whole line with
// its own CRLF, or empty.
std::string event(const std::string& summary, const std::string& rule = "") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\n"
           "UID:ev-1\r\nDTSTAMP:20261222T080000Z\r\nDTSTART:20261221T150000Z\r\n"
           "DTEND:20261221T160000Z\r\n" +
           rule + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The props must be complete lines ending in CRLF. No N or FN is added here, so a caller that
// passes only a TEL line gets a card without a name.
std::string card(const std::string& props) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-1\r\n" + props + "END:VCARD\r\n";
}

// Client and sync are built anew for each call, so what one sync knows of the one before can only
// come from the folder and the collection. Zone and time are fixed strings, which keeps the result
// apart from the machine's clock.
SyncReport syncCalendar(const fs::path& folder, MemoryDav& dav) {
    DavClient client(dav, "u", "p");
    CalendarSync s(client, folder, "UTC", "20261222T090000Z");
    SyncReport out;
    // The report comes through a callback, so it is read only after the wait. The inner lambda
    // copies done, a parameter of the outer one that may be gone when the callback runs, and
    // refers to out, which lives until this function returns.
    wait([&](auto done) {
        s.run({dav.url(), "cal", true, false, kKinds, true}, [&, done](SyncReport r) {
            out = r;
            done();
        });
    });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a report. After a failure the caller still gets the report and goes
    // on.
    EXPECT_TRUE(out.ok) << out.error;
    return out;
}

// The counterpart of syncCalendar for contacts. The address book name Main is also what the last
// test passes to ReadServerCard and ContactDigest when it compares records.
SyncReport syncContacts(const fs::path& folder, MemoryDav& dav) {
    DavClient client(dav, "u", "p");
    ContactSync s(client, folder);
    SyncReport out;
    wait([&](auto done) {
        s.run({dav.url(), "Main", false, true, {}, true}, "Main", [&, done](SyncReport r) {
            out = r;
            done();
        });
    });
    EXPECT_TRUE(out.ok) << out.error;
    return out;
}

int localCalendar(const fs::path& folder) {
    LocalCalendar local;
    EXPECT_TRUE(ReadLocalCalendar(folder, kKinds, "20261222T090000Z", local));
    return static_cast<int>(local.entries.size());
}

// Opens a store of its own on each call, so the count comes from the folder and not from an object
// that was open before the sync.
int localContacts(const fs::path& folder) {
    return ContactStore(ContactFilePathIn(folder), folder).ContactCount();
}

// Uses up the request log: the tests count on takeRequests emptying it, so one call answers for
// the requests since the last one. Ask once after a sync and before the next; a second call would
// find nothing.
bool fetched(MemoryDav& dav, const std::string& name) {
    const std::vector<std::string> asked = dav.takeRequests();
    return std::find(asked.begin(), asked.end(), "GET " + dav.href(name)) != asked.end();
}

// A server entry the folder cannot hold (a monthly rule, a card without a
// name): left there, remembered with its ETag so that an idle sync does not
// fetch it, fetched again when it changes; once it can be held it comes in,
// and a record it replaces on the server goes from here as it would.
TEST(SeamSync, AnEntryTheFolderCannotHoldIsFetchedAgainOnlyWhenItChanges) {
    const struct Case {
        const char* what;
        // The sync and the count are held as functions so that one body of checks runs for the
        // calendar and for the contacts alike.
        std::function<SyncReport(const fs::path&, MemoryDav&)> sync;
        std::function<int(const fs::path&)> local;
        // Three bodies put in turn under one name. The event goes from a monthly Rent to a monthly
        // Rent due, which differs but still cannot be held, and then to Rent due without the rule,
        // which can.
        std::string name, unstorable, changed, storable;
    } cases[] = {
        {"a monthly event", syncCalendar, localCalendar, "ev.ics",
         event("Rent", "RRULE:FREQ=MONTHLY\r\n"), event("Rent due", "RRULE:FREQ=MONTHLY\r\n"),
         event("Rent due")},
        {"a card without a name", syncContacts, localContacts, "c.vcf", card("TEL:555-0100\r\n"),
         card("TEL:555-0199\r\n"), card("N:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n")},
    };
    for (const Case& c : cases) {
        // Folder and collection are new for each case, so the state file of the calendar case is
        // not there when the contacts run.
        test::TempProgramFolder folder;
        MemoryDav dav("/u/col/");
        dav.put(c.name, c.unstorable);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_TRUE(fetched(dav, c.name)) << c.what;
        SyncState state;
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_EQ(state.skipped.size(), 1u) << c.what;

        // The file's identity before and after the idle sync tells whether it was written again.
        // The check below also asks that this first one exists, since two missing identities would
        // compare equal and prove nothing.
        const auto stateBefore = storage().identity(SyncStatePath(folder.path()));
        const SyncReport idle = c.sync(folder.path(), dav);
        EXPECT_EQ(idle.skipped, 1) << c.what << ": still told it is there";
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;
        EXPECT_TRUE(stateBefore && storage().identity(SyncStatePath(folder.path())) == stateBefore)
            << c.what << ": an idle sync rewrote the state file";

        // Two syncs follow this change: the first must fetch, the second must not. That shows the
        // new ETag took the place of the old one; with the old one kept, the entry would be
        // fetched on every sync.
        dav.put(c.name, c.changed);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_TRUE(fetched(dav, c.name)) << c.what;
        c.sync(folder.path(), dav);
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;
        EXPECT_EQ(c.local(folder.path()), 0) << c.what;

        dav.put(c.name, c.storable);
        EXPECT_EQ(c.sync(folder.path(), dav).received, 1) << c.what;
        EXPECT_EQ(c.local(folder.path()), 1) << c.what;
        // Loaded into the same object that held one skipped entry above, so the empty list shows
        // that the note was dropped once the entry came in.
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_TRUE(state.skipped.empty()) << c.what;

        // Changed on the server into what the folder cannot hold: the record
        // it was goes from here, remembered as left there.
        dav.put(c.name, c.unstorable);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_EQ(c.local(folder.path()), 0) << c.what;
        // Throws away the requests of the sync before, which had reason to fetch the changed
        // entry. Otherwise its GET would be taken for one of the idle sync below.
        dav.takeRequests();
        // The record is now gone from the folder while the entry is still on the server. Were it
        // still remembered as synced, this sync would take the gap for a deletion made here and
        // delete the server's entry, hence the checks on deletedThere and on the body.
        const SyncReport after = c.sync(folder.path(), dav);
        EXPECT_EQ(after.sent + after.received + after.deletedThere, 0) << c.what;
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;
        EXPECT_EQ(*dav.body(c.name), c.unstorable) << c.what;

        // Once the entry is gone from the server, the note about it must go as well, or the state
        // file would keep names that no longer exist.
        dav.remove(c.name);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 0) << c.what;
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_TRUE(state.skipped.empty()) << c.what;
        EXPECT_TRUE(state.entries.empty()) << c.what;
    }
}

// A resource with nothing the program keeps (free/busy times only) is left
// on the server and remembered; it does not stop the sync.
TEST(SeamSync, AResourceWithNoEntryOfItsKindsIsLeftThereAndTheSyncGoesOn) {
    test::TempProgramFolder folder;
    MemoryDav dav("/u/col/");
    dav.put("busy.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n"
                        "BEGIN:VFREEBUSY\r\nUID:fb-1\r\nDTSTAMP:20261222T080000Z\r\n"
                        "FREEBUSY:20261221T150000Z/20261221T160000Z\r\nEND:VFREEBUSY\r\n"
                        "END:VCALENDAR\r\n");
    dav.put("ev.ics", event("Dentist"));
    const SyncReport first = syncCalendar(folder.path(), dav);
    // Of the two resources one is skipped and one received, so the one without a known kind does
    // not keep the other from coming in.
    EXPECT_EQ(first.skipped, 1);
    EXPECT_EQ(first.received, 1);
    EXPECT_EQ(localCalendar(folder.path()), 1);
    dav.takeRequests();
    const SyncReport idle = syncCalendar(folder.path(), dav);
    EXPECT_EQ(idle.sent + idle.received + idle.deletedThere + idle.deletedHere, 0);
    EXPECT_FALSE(fetched(dav, "busy.ics"));
}

// Changed on both sides, and the server's version cannot be held here: the
// local record is not put over it (that would lose it); both stay.
TEST(SeamSync, AConflictWithAnEntryTheFolderCannotHoldWritesOverNeither) {
    test::TempProgramFolder folder;
    MemoryDav dav("/u/cal/");
    const std::string month = MonthFilePath(folder.path(), "12-21-2026").string();
    ASSERT_TRUE(RecordFile(month, ScheduleItem::kSize)
                    .append(test::MakeItem({.tag = "12-21-2026", .text = "Rent"}).encode()));
    EXPECT_EQ(syncCalendar(folder.path(), dav).sent, 1);
    const std::vector<std::string> asked = dav.takeRequests();
    const auto put = std::find_if(asked.begin(), asked.end(),
                                  [](const std::string& a) { return a.rfind("PUT ", 0) == 0; });
    ASSERT_NE(put, asked.end());
    const std::string name = put->substr(put->rfind('/') + 1);
    ASSERT_NE(dav.body(name), nullptr);
    // Ticked done here; made monthly on the server, under the same UID.
    std::string monthly = *dav.body(name);
    monthly.insert(monthly.find("END:VEVENT"), "RRULE:FREQ=MONTHLY\r\n");
    dav.put(name, monthly);
    ASSERT_TRUE(
        RecordFile(month, ScheduleItem::kSize)
            .overwrite(
                1,
                test::MakeItem({.tag = "12-21-2026", .text = "Rent", .complete = "1"}).encode()));
    const SyncReport r = syncCalendar(folder.path(), dav);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.sent, 0);
    EXPECT_EQ(*dav.body(name), monthly);
    ScheduleItem kept;
    ASSERT_TRUE(ReadStoredItem(month, 1, kept));
    EXPECT_EQ(trim(kept.Complete), "1");
}

// Puts a carriage return before each line feed, so "A\nB" becomes "A\r\nB". The text must have
// bare line feeds only: a CRLF already in it would come out with two carriage returns.
std::string crlf(std::string lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A card of another client (a phone, an address book program), in each
// version, edited here: after the sync the server's card holds the new
// values in the properties the record maps, in its own version, line ends
// and encodings, and every other property byte for byte as it was.
// Two To-Dos of one date, both retyped here before a sync: each is paired
// with its own server version only where that is certain. Ours name their
// slot, so each is patched where it is; two of a phone name none, so rather
// than one's text patched into the other, both are deleted there and sent
// anew.
TEST(SeamSync, ToDosRetypedOnOneDatePairOnlyWhereTheMatchIsCertain) {
    auto phoneToDo = [](const std::string& uid, const std::string& text) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VTODO\r\nUID:" +
               uid + "\r\nDUE;VALUE=DATE:20261222\r\nSUMMARY:" + text +
               "\r\nPRIORITY:1\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    const struct Case {
        const char* what;
        bool fromPhone;
        int deletedThere;
    } cases[] = {{"ours, each naming its slot", false, 0}, {"a phone's, naming none", true, 2}};
    for (const Case& c : cases) {
        test::TempProgramFolder f;
        MemoryDav dav("/cal/");
        if (c.fromPhone) {
            dav.put("a.ics", phoneToDo("a", "Buy stamps"));
            dav.put("b.ics", phoneToDo("b", "Post cards"));
        } else {
            DayTasks t;
            t.entries = {"Buy stamps", "Post cards", "", "", "", ""};
            ASSERT_TRUE(SaveDayTasks(f.path(), "12-22-2026", t));
        }
        syncCalendar(f.path(), dav);
        // The server's resources, in slot order.
        std::vector<std::string> names{"a.ics", "b.ics"};
        if (!c.fromPhone) {
            LocalCalendar local;
            ASSERT_TRUE(ReadLocalCalendar(f.path(), kKinds, "20261222T090000Z", local));
            names.clear();
            for (const std::string& comp : local.components)
                names.push_back(ResourceName(ComponentUid(comp)));
            ASSERT_EQ(names.size(), 2u);
        }
        DayTasks t = LoadDayTasks(f.path(), "12-22-2026");
        ASSERT_EQ(t.entries[0], "Buy stamps") << c.what;
        t.entries[0] = "Buy stamps and envelopes";
        t.entries[1] = "Post cards to Ann";
        ASSERT_TRUE(SaveDayTasks(f.path(), "12-22-2026", t));
        const SyncReport r = syncCalendar(f.path(), dav);
        EXPECT_EQ(r.sent, 2) << c.what;
        EXPECT_EQ(r.deletedThere, c.deletedThere) << c.what;
        const char* now[] = {"SUMMARY:Buy stamps and envelopes", "SUMMARY:Post cards to Ann"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string* body = dav.body(names[i]);
            if (c.fromPhone) {
                EXPECT_EQ(body, nullptr) << c.what << ": " << names[i];
                continue;
            }
            ASSERT_NE(body, nullptr) << c.what;
            EXPECT_NE(body->find(now[i]), std::string::npos) << c.what << "\n" << *body;
        }
        EXPECT_EQ(localCalendar(f.path()), 2) << c.what;
    }
}

// A card of another client (a phone, an address book program), in each
// version, edited here: after the sync the server's card holds the new
// values in the properties the record maps, in its own version, line ends
// and encodings, and every other property byte for byte as it was.
TEST(SeamSync, AnEditHereChangesOnlyTheMappedPropertiesOfTheServersCard) {
    const struct Case {
        const char* what;
        std::string card;
        std::function<void(ContactRecord&)> edit;
        // Lines of properties the edit changes or takes away: every other
        // property must stay as its bytes stood.
        std::vector<std::string> touched;
        // Looked for in the unfolded text. Each ends with its line end, so a value with something
        // left over behind it does not match.
        std::vector<std::string> sent; // lines the card must hold now
        // Looked for in the text as sent, folds included. A lone carriage return in this list
        // checks that a card with bare line feeds keeps them.
        std::vector<std::string> gone; // and what it must not
    } cases[] = {
        {"vCard 2.1 with quoted-printable and character sets",
         crlf("BEGIN:VCARD\nVERSION:2.1\n"
              "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;;\n"
              "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\n"
              "TEL;HOME;VOICE:555-0100\nTEL;CELL:555-0101\nTEL;CELL:555-0102\n"
              "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;K=C3=B6ln;;"
              "50667;Deutschland\n"
              "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0A=\nZweite\n"
              "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Jo;1;;;;;;;;;;;;;\n"
              "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgICAgMCAgID\n"
              " AwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/\n"
              "\nEND:VCARD\n"),
         [](ContactRecord& r) {
             r[F::HomePhone] = "555-0199";
             // The record holds one byte per letter here. The NOTE line declares ISO-8859-1, so
             // \xfc must go out as =FC, and the line break as =0D=0A.
             r[F::Notes] = "Neue Notiz\r\nf\xfcr J\xfcrgen";
             // The card has no EMAIL line, so this one has to be added, written in the style of
             // version 2.1 with bare INTERNET and WORK parameters.
             r[F::WorkEmail] = "j@example.de";
             // The ADR line declares UTF-8, so the single byte \xf6 must go out as =C3=B6, unlike
             // in the note. Only the city part changes; street, postcode and country stay.
             r[F::City] = "K\xf6ln-Deutz";
         },
         {"TEL;HOME;VOICE", "NOTE;", "ADR;"},
         {"TEL;HOME;VOICE:555-0199\r\n",
          "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Neue Notiz=0D=0Af=FCr J=FCrgen\r\n",
          "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;K=C3=B6ln-Deutz;;"
          "50667;Deutschland\r\n",
          "EMAIL;INTERNET;WORK:j@example.de\r\n", "VERSION:2.1\r\n"},
         {"555-0100", "Erste"}},
        {"vCard 3.0 of a phone, with groups and line feeds only",
         "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\n"
         "N:Lovelace;Ada;Augusta;Lady;\nFN:Lady Ada Lovelace\nORG:Analytical Engines;\n"
         "item1.TEL;type=pref:+44 20 7946 0000\nitem1.X-ABLabel:_$!<Mobile>!$_\n"
         "TEL;TYPE=WORK,VOICE:020 7946 0001\nEMAIL;TYPE=INTERNET,HOME:ada@example.org\n"
         "item2.ADR;TYPE=HOME:;;12 St James's Square;London;;SW1Y 4JH;United Kingdom\n"
         "item2.X-ABADR:gb\nLABEL;TYPE=HOME:12 St James's Square\\nLondon\n"
         "LABEL;TYPE=WORK:Somewhere else\nBDAY:1815-12-10\nCATEGORIES:Friends,Work\n"
         "X-SOCIALPROFILE;type=twitter:x-apple:ada\nREV:2024-01-01T00:00:00Z\nUID:apple-1\n"
         "END:VCARD\n",
         [](ContactRecord& r) {
             // Besides the city in item2.ADR this must take away the home LABEL, which spells out
             // the old address. The work LABEL is not listed as touched and has to stay.
             r[F::City] = "Marylebone";
             // An emptied field takes its whole TEL line away instead of leaving one without a
             // value.
             r[F::WorkPhone] = "";
             // There is no URL line yet, so one is added. The comma in it stays without a
             // backslash, unlike a comma in a note.
             r[F::WebAddress] = "https://example.org/ada,lovelace";
         },
         {"item2.ADR", "TEL;TYPE=WORK", "LABEL;TYPE=HOME"},
         {"item2.ADR;TYPE=HOME:;;12 St James's Square;Marylebone;;SW1Y 4JH;United Kingdom\n",
          "URL:https://example.org/ada,lovelace\n", "VERSION:3.0\n"},
         {"020 7946 0001", "LABEL;TYPE=HOME", "\r"}},
        {"vCard 4.0 with a photo as data, dates, URIs and X- properties",
         crlf("BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\n"
              "FN:Grace Hopper\nN:Hopper;Grace;Brewster Murray;Rear Admiral;\nKIND:individual\n"
              "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAA\n"
              " DUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\n"
              "BDAY:19061209\nANNIVERSARY:19300615\n"
              "TEL;VALUE=uri;TYPE=\"voice,home\";PREF=1:tel:+1-555-555-0100\n"
              "TEL;VALUE=uri;TYPE=cell:tel:+1-555-555-0101\nEMAIL;TYPE=work:grace@navy.example\n"
              "ADR;TYPE=work;LABEL=\"Navy Yard\\nWashington DC\":;;Navy Yard;Washington;DC;20374;"
              "USA\nitem1.URL:https://example.org/grace\nitem1.X-ABLabel:homepage\n"
              "X-CUSTOM;X-PARAM=1:value\nNOTE:Invented the first compiler.\nEND:VCARD\n"),
         [](ContactRecord& r) {
             r[F::HomePhone] = "+1 555 555 0199"; // no longer a tel: URI as it stands
             // Still valid as a tel: URI, so the line keeps VALUE=uri and the tel: prefix, where
             // the home number above loses both.
             r[F::Cell] = "+1-555-555-0102";
             // In version 4.0 the semicolon and the comma get a backslash, and the CRLF becomes a
             // backslash and an n.
             r[F::Notes] = "Compiler pioneer;\r\nCOBOL, too";
             // The card has only a work address, so a home EMAIL line is added and the work one
             // stays untouched.
             r[F::HomeEmail] = "grace@home.example";
         },
         {"TEL;VALUE=uri;TYPE=", "NOTE:"},
         {"TEL;TYPE=\"voice,home\";PREF=1:+1 555 555 0199\r\n",
          "TEL;VALUE=uri;TYPE=cell:tel:+1-555-555-0102\r\n",
          "NOTE:Compiler pioneer\\;\\nCOBOL\\, too\r\n", "EMAIL;TYPE=home:grace@home.example\r\n",
          "VERSION:4.0\r\n"},
         {"555-0100", "555-0101", "Invented"}},
    };
    for (const Case& c : cases) {
        test::TempProgramFolder folder;
        MemoryDav dav("/u/book/");
        dav.put("c.vcf", c.card);
        ASSERT_EQ(syncContacts(folder.path(), dav).received, 1) << c.what;
        const ContactStore store(ContactFilePathIn(folder.path()), folder.path());
        // The whole record is read, edited and written back, so fields the edit leaves alone keep
        // the values that came from the card.
        ContactRecord r = store.ReadContact(1);
        c.edit(r);
        ASSERT_TRUE(store.WriteContact(1, r)) << c.what;
        EXPECT_EQ(syncContacts(folder.path(), dav).sent, 1) << c.what;
        const std::string sent = *dav.body("c.vcf");

        std::vector<vcard::Card> before, after;
        vcard::Error err;
        ASSERT_TRUE(vcard::Parse(c.card, before, err)) << c.what;
        ASSERT_TRUE(vcard::Parse(sent, after, err)) << c.what << ": " << err.text() << "\n" << sent;
        ASSERT_EQ(after.size(), 1u) << c.what;
        EXPECT_EQ(after[0].version, before[0].version) << c.what;
        // Moves past each property found, so the search checks the order too: one that stands
        // before its forerunner is not found. After a miss it stays put, so one lost property does
        // not fail those behind it.
        std::size_t at = 0;
        for (const vcard::Property& p : before[0].props) {
            // The bytes between the parser's offsets, folds and encoding included, so a property
            // that was merely folded anew counts as changed.
            const std::string raw = c.card.substr(p.begin, p.end - p.begin);
            if (std::any_of(c.touched.begin(), c.touched.end(),
                            [&](const std::string& t) { return raw.rfind(t, 0) == 0; }))
                continue;
            const std::size_t found = sent.find(raw, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": kept in order: " << raw << "\n"
                                                << sent;
            if (found != std::string::npos) at = found + raw.size();
        }
        // The new lines as they read unfolded.
        std::string flat = sent;
        // CRLF folds go before bare ones, as removing "\n " first would leave a stray carriage
        // return. The last two are quoted-printable soft breaks, but they also match the end of
        // base64 data that closes with an equals sign and join the next line to it. The result
        // serves only to look for the listed lines.
        for (const char* fold : {"\r\n ", "\n ", "=\r\n", "=\n"})
            for (std::size_t f; (f = flat.find(fold)) != std::string::npos;)
                flat.erase(f, std::string_view(fold).size());
        for (const std::string& line : c.sent)
            EXPECT_NE(flat.find(line), std::string::npos) << c.what << ": " << line << "\n" << sent;
        for (const std::string& g : c.gone)
            EXPECT_EQ(sent.find(g), std::string::npos) << c.what << ": " << g << "\n" << sent;
        // Read back, the card is the record as edited here.
        ServerCard back;
        std::string error;
        ASSERT_TRUE(ReadServerCard(sent, "Main", back, error)) << c.what << ": " << error;
        // The digest of the card read back is held against that of the edited record, so a mapped
        // field that was lost or garbled on the way out shows up even if no listed line covers it.
        EXPECT_EQ(back.digest, ContactDigest(r, "Main")) << c.what << "\n" << sent;
        EXPECT_EQ(back.record.trimmed(F::Notes), r.trimmed(F::Notes)) << c.what;
        // And the next sync has nothing to do.
        const SyncReport idle = syncContacts(folder.path(), dav);
        // A sync that did not remember the version it had just sent would receive its own card
        // again or see a conflict here.
        EXPECT_EQ(idle.sent + idle.received + idle.conflicts, 0) << c.what;
    }
}

// An update the server refused (changed there meanwhile, as far as the
// precondition tells) keeps its state entry: the next sync sends it again as
// the same card, not as a new one beside it.
TEST(SeamSync, AnUpdateTheServerRefusedIsSentAgainByTheNextSync) {
    test::TempProgramFolder folder;
    MemoryDav dav("/u/book/");
    dav.put("c.vcf", card("N:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\nTEL;TYPE=HOME:555-0100\r\n"));
    ASSERT_EQ(syncContacts(folder.path(), dav).received, 1);
    const ContactStore store(ContactFilePathIn(folder.path()), folder.path());
    ContactRecord r = store.ReadContact(1);
    r[F::HomePhone] = "555-0199";
    ASSERT_TRUE(store.WriteContact(1, r));

    dav.answer("PUT " + dav.href("c.vcf"), {412, {}, {}, {}});
    const SyncReport refused = syncContacts(folder.path(), dav);
    EXPECT_EQ(refused.refused, 1);
    EXPECT_EQ(refused.sent, 0);
    dav.stopAnswering("PUT " + dav.href("c.vcf"));

    const SyncReport again = syncContacts(folder.path(), dav);
    EXPECT_EQ(again.sent, 1);
    EXPECT_EQ(again.received + again.conflicts, 0);
    EXPECT_EQ(localContacts(folder.path()), 1);
    ASSERT_NE(dav.body("c.vcf"), nullptr);
    EXPECT_NE(dav.body("c.vcf")->find("555-0199"), std::string::npos);
}

// Runs the event loop for ms.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the server sent takes its worker too long: the step's time limit, or
// the sync's deadline, ends the sync with the reason, and nothing is written
// here, neither then nor when the worker ends later.
TEST(SeamSync, AStepPastItsTimeLimitEndsTheSyncAndWritesNothing) {
    using std::chrono::milliseconds;
    const std::string late = "took longer than 100 milliseconds";
    const std::string deadline = "the sync took too long";
    const struct Case {
        const char* what;
        bool contacts;
        std::string step;
        milliseconds limit, deadline; // deadline: from the start of the sync
        std::string told;
    } cases[] = {
        {"the calendar's listing", false, "reading the server's answer", milliseconds(100),
         std::chrono::hours(1), "reading the server's answer " + late},
        {"an event fetched", false, "checking what the server sent", milliseconds(100),
         std::chrono::hours(1), "checking what the server sent " + late},
        {"the calendar's plan", false, "planning the changes here", milliseconds(100),
         std::chrono::hours(1), "planning the changes here " + late},
        {"a card fetched", true, "checking what the server sent", milliseconds(100),
         std::chrono::hours(1), "checking what the server sent " + late},
        {"the contacts' plan", true, "planning the changes here", milliseconds(100),
         std::chrono::hours(1), "planning the changes here " + late},
        {"the sync's deadline", false, "planning the changes here", std::chrono::seconds(30),
         milliseconds(500), deadline},
    };
    for (const Case& c : cases) {
        test::TempProgramFolder folder;
        MemoryDav dav("/u/col/");
        if (c.contacts)
            dav.put("c.vcf", card("N:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n"));
        else
            dav.put("ev.ics", event("Dentist"));
        test::HeldWorkers held({c.step});
        DavClient client(dav, "u", "p");
        client.setStepLimit(c.limit);
        client.setDeadline(std::chrono::steady_clock::now() + c.deadline);
        CalendarSync calendar(client, folder.path(), "UTC", "20261222T090000Z");
        ContactSync contacts(client, folder.path());
        SyncReport out;
        wait([&](auto done) {
            const auto told = [&out, done](SyncReport r) {
                out = r;
                done();
            };
            if (c.contacts)
                contacts.run({dav.url(), "Main", false, true, {}, true}, "Main", told);
            else
                calendar.run({dav.url(), "cal", true, false, kKinds, true}, told);
        });
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_NE(out.summary().find(c.told), std::string::npos) << c.what << ": " << out.summary();
        held.letGo();
        runFor(300);
        EXPECT_EQ((c.contacts ? localContacts : localCalendar)(folder.path()), 0) << c.what;
        EXPECT_FALSE(fs::exists(SyncStatePath(folder.path()))) << c.what;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the tests run and outlive them, since Qt's event handling needs an
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result becomes the exit status, which is not zero when a test failed.
    return RUN_ALL_TESTS();
}
