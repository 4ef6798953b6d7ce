// Files other programs write (calcurse, khal, python3-icalendar,
// python3-vobject, and hand-made ones in the way of public libraries' test
// files), imported into an empty folder: every entry is stored, stored
// already or counted as skipped, and a second import adds nothing.
#include "exchange_fixture.h"
#include "store/ansi.h"
#include "store/contact_store.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/schedule_items.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::test;

namespace {

const fs::path kFiles = fs::path(KD_EXCHANGE_FILES);

// The entries of a file counted from its lines: the components directly in a
// VCALENDAR (time zones aside), or the cards.
int EntriesOf(const std::string& bytes) {
    int depth = 0, n = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "BEGIN:VCARD") ++n;
        if (line.rfind("BEGIN:", 0) == 0 && ++depth == 2 && line != "BEGIN:VTIMEZONE") ++n;
        if (line.rfind("END:", 0) == 0) --depth;
    }
    return n;
}

struct OtherFile {
    const char* name;
    int events, todos, notes, contacts; // records added
};

} // namespace

TEST(OtherProgramsFiles, EveryEntryIsStoredOrCountedAndASecondImportAddsNothing) {
    const OtherFile cases[] = {
        // Two equal events without UIDs are two items; undated To-Dos skipped.
        {"calcurse.ics", 6, 0, 0, 0},
        // Several calendars in one file, time zones, a location, several days.
        {"khal.ics", 9, 0, 0, 0},
        // Two Cyrillic events at one time, RDATE dates, a VTODO without a
        // text, To-Dos of equal text on one date, dates before 1900.
        {"python_icalendar.ics", 10, 2, 1, 0},
        // Empty values, LINK and RELATED-TO, an RDATE period, VFREEBUSY, a
        // line after the end.
        {"hand_made.ics", 6, 1, 0, 0},
        // Two Korean contacts, a card named by FN only.
        {"python_vobject.vcf", 0, 0, 0, 4},
        // SHIFT_JIS, ISO-8859-15 and WINDOWS-1250 cards, CR CR LF and LF ends.
        {"phones.vcf", 0, 0, 0, 4},
    };
    for (const OtherFile& c : cases) {
        ExchangeFolders f;
        const fs::path file = kFiles / c.name;
        const exchange::FileKind kind = exchange::KindOfFile(file);
        for (int round = 1; round <= 2; ++round) {
            exchange::PreparedImport p;
            std::string error;
            ASSERT_TRUE(exchange::PrepareImport(f.dir.path(), file, kind, "", f.zone, p, error))
                << c.name << ": " << error;
            const exchange::ImportReport& r = p.report();
            EXPECT_EQ(r.entries, EntriesOf(readFile(file))) << c.name;
            EXPECT_EQ(r.entriesKept + r.entriesSkipped + r.alreadyStored, r.entries)
                << c.name << ": an entry neither stored nor counted (" << r.summary() << ")";
            if (round == 1) {
                EXPECT_EQ(r.events, c.events) << c.name;
                EXPECT_EQ(r.todos, c.todos) << c.name;
                EXPECT_EQ(r.notes, c.notes) << c.name;
                EXPECT_EQ(r.contacts, c.contacts) << c.name;
                EXPECT_EQ(r.alreadyStored, 0) << c.name;
            } else {
                EXPECT_EQ(r.added(), 0) << c.name << ": " << r.summary();
                EXPECT_EQ(r.alreadyStored, r.entries - r.entriesSkipped) << c.name;
            }
            ASSERT_TRUE(exchange::CommitImport(f.dir.path(), p)) << c.name;
        }
    }
}

TEST(OtherProgramsFiles, WhatTheEntriesSayEndsUpInTheirRecords) {
    ExchangeFolders f;
    for (const char* name : {"python_icalendar.ics", "phones.vcf", "python_vobject.vcf"}) {
        const fs::path file = kFiles / name;
        ASSERT_EQ(
            f.run({exchange::KindOfFile(file) == exchange::FileKind::Calendar ? "--import-calendar"
                                                                              : "--import-contacts",
                   file.string()}),
            0)
            << name << f.err;
    }
    const fs::path folder = f.dir.path();
    std::vector<std::string> texts;
    for (const ScheduleItem& it : ReadAllItems(MonthFilePath(folder, "12-21-2026")))
        texts.push_back(it.description());
    // The location after the summary, with the code page's own dash.
    EXPECT_EQ(texts.front(), "Dentist \x97 12 Harbour Road");
    std::vector<std::string> meetings;
    for (const ScheduleItem& it : ReadAllItems(MonthFilePath(folder, "12-22-2026")))
        if (it.dateTag() == "12-22-2026" && it.time() == "4:00:00 PM")
            meetings.push_back(it.description());
    // Two events that read alike once transliterated are still two items.
    EXPECT_EQ(meetings, (std::vector<std::string>{"Vstrecha", "Vstrecha\r\nvtoraya"}));
    int market = 0;
    for (const ScheduleItem& it : ReadAllItems(MonthFilePath(folder, "12-01-2026")))
        for (const char* day : {"12-05-2026", "12-12-2026", "12-19-2026"})
            market += it.dateTag() == day && it.description() == "Market";
    EXPECT_EQ(market, 3) << "one item for each RDATE date";
    const DayTasks tasks = LoadDayTasks(folder, "12-21-2026");
    EXPECT_EQ(tasks.entries[0], "Buy milk");
    EXPECT_EQ(tasks.entries[1], "Buy milk") << "To-Dos of one date are never merged";
    EXPECT_FALSE(tasks.done[0]);
    EXPECT_TRUE(tasks.done[1]);

    using F = ContactRecord::Field;
    ContactStore store(ContactFilePathIn(folder), folder);
    ASSERT_EQ(store.ContactCount(), 8);
    EXPECT_EQ(store.ReadContact(1).trimmed(F::Cell), "+81 90 1") << "a SHIFT_JIS card is read";
    EXPECT_EQ(store.ReadContact(2).trimmed(F::LastName), "Kaufmann");
    EXPECT_EQ(store.ReadContact(2).trimmed(F::FirstName), ansi::fromUtf8("Jörg"));
    EXPECT_EQ(store.ReadContact(2).trimmed(F::Notes), ansi::fromUtf8("Preis 5 €"));
    EXPECT_EQ(store.ReadContact(3).trimmed(F::LastName), "Lukasiewicz");
    EXPECT_EQ(store.ReadContact(4).trimmed(F::LastName), "Lone");
    EXPECT_EQ(store.ReadContact(7).trimmed(F::LastName), "Lukasz");
}

TEST(FolderRoundTrip, AFolderExportedAndImportedIntoAnEmptyOneIsByteForByteTheSame) {
    ExchangeFolders f;
    const fs::path folder = f.dir.path();
    const std::string full(ScheduleItem::kDescriptionWidth, 'w'); // longer than one may type
    for (const ItemFields& it : std::initializer_list<ItemFields>{
             {.tag = "12-21-2026", .time = "9:00:00 AM", .text = full},
             {.tag = "12-21-2026", .time = "9:00:00 AM", .text = "Same"},
             {.tag = "12-21-2026", .time = "9:00:00 AM", .text = "Same"},
             {.tag = "12-21-2026", .time = "12:00:00 AM", .text = ansi::fromUtf8("Grüße — „x“")},
         })
        ASSERT_TRUE(AppendItem(MonthFilePath(folder, it.tag), MakeItem(it)));
    DayTasks t;
    t.entries = {"Call", "Call", "", "Call", "", "Pay"};
    t.done = {true, false, false, true, false, false};
    ASSERT_TRUE(SaveDayTasks(folder, "12-21-2026", t));
    ASSERT_TRUE(SaveDayNote(folder, "12-21-2026", "Line one\r\nline two"));
    using F = ContactRecord::Field;
    ContactStore store(ContactFilePathIn(folder), folder);
    for (const char* book : {"Main", "", "Golf"}) {
        ContactRecord r;
        r[F::LastName] = "Same";
        r[F::BookName] = book;
        ASSERT_TRUE(store.AppendContact(r));
    }
    const fs::path ics = folder / "all.ics", vcf = folder / "all.vcf";
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0) << f.err;
    ASSERT_EQ(f.run({"--export-contacts", vcf.string()}), 0) << f.err;
    ASSERT_EQ(f.run({"--import-calendar", ics.string()}, f.other), 0) << f.err;
    ASSERT_EQ(f.run({"--import-contacts", vcf.string()}, f.other), 0) << f.err;
    EXPECT_EQ(ExchangeFolders::dataFiles(f.other), ExchangeFolders::dataFiles(folder));
}
