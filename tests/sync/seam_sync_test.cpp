// Whole syncs of a folder against a collection kept in memory behind the
// transport seam, which stores exactly what it is sent: what the folder
// cannot hold is remembered and not fetched again until it changes.
#include "store/contact_store.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"
#include "sync/calendar_sync.h"
#include "sync/contact_sync.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include "memory_dav.h"
#include "radicale_server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
using F = ContactRecord::Field;

namespace {

const std::vector<std::string> kKinds = {"VEVENT", "VTODO", "VJOURNAL"};

std::string event(const std::string& summary, const std::string& rule = "") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\n"
           "UID:ev-1\r\nDTSTAMP:20261222T080000Z\r\nDTSTART:20261221T150000Z\r\n"
           "DTEND:20261221T160000Z\r\n" +
           rule + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string card(const std::string& props) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-1\r\n" + props + "END:VCARD\r\n";
}

SyncReport syncCalendar(const fs::path& folder, MemoryDav& dav) {
    DavClient client(dav, "u", "p");
    CalendarSync s(client, folder, "UTC", "20261222T090000Z");
    SyncReport out;
    wait([&](auto done) {
        s.run({dav.url(), "cal", true, false, kKinds, true}, [&, done](SyncReport r) {
            out = r;
            done();
        });
    });
    EXPECT_TRUE(out.ok) << out.error;
    return out;
}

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

int localContacts(const fs::path& folder) {
    return ContactStore(ContactFilePathIn(folder), folder).ContactCount();
}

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
        std::function<SyncReport(const fs::path&, MemoryDav&)> sync;
        std::function<int(const fs::path&)> local;
        std::string name, unstorable, changed, storable;
    } cases[] = {
        {"a monthly event", syncCalendar, localCalendar, "ev.ics",
         event("Rent", "RRULE:FREQ=MONTHLY\r\n"), event("Rent due", "RRULE:FREQ=MONTHLY\r\n"),
         event("Rent due")},
        {"a card without a name", syncContacts, localContacts, "c.vcf", card("TEL:555-0100\r\n"),
         card("TEL:555-0199\r\n"), card("N:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n")},
    };
    for (const Case& c : cases) {
        test::TempProgramFolder folder;
        MemoryDav dav("/u/col/");
        dav.put(c.name, c.unstorable);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_TRUE(fetched(dav, c.name)) << c.what;
        SyncState state;
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_EQ(state.skipped.size(), 1u) << c.what;

        const SyncReport idle = c.sync(folder.path(), dav);
        EXPECT_EQ(idle.skipped, 1) << c.what << ": still told it is there";
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;

        dav.put(c.name, c.changed);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_TRUE(fetched(dav, c.name)) << c.what;
        c.sync(folder.path(), dav);
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;
        EXPECT_EQ(c.local(folder.path()), 0) << c.what;

        dav.put(c.name, c.storable);
        EXPECT_EQ(c.sync(folder.path(), dav).received, 1) << c.what;
        EXPECT_EQ(c.local(folder.path()), 1) << c.what;
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_TRUE(state.skipped.empty()) << c.what;

        // Changed on the server into what the folder cannot hold: the record
        // it was goes from here, remembered as left there.
        dav.put(c.name, c.unstorable);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 1) << c.what;
        EXPECT_EQ(c.local(folder.path()), 0) << c.what;
        dav.takeRequests();
        const SyncReport after = c.sync(folder.path(), dav);
        EXPECT_EQ(after.sent + after.received + after.deletedThere, 0) << c.what;
        EXPECT_FALSE(fetched(dav, c.name)) << c.what;
        EXPECT_EQ(*dav.body(c.name), c.unstorable) << c.what;

        dav.remove(c.name);
        EXPECT_EQ(c.sync(folder.path(), dav).skipped, 0) << c.what;
        ASSERT_TRUE(LoadSyncState(folder.path(), state));
        EXPECT_TRUE(state.skipped.empty()) << c.what;
        EXPECT_TRUE(state.entries.empty()) << c.what;
    }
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
    const std::string name = asked.back().substr(asked.back().rfind('/') + 1);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
