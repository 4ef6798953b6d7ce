// The calendar's way out and back through iCalendar files, from the command line.
#include "exchange_fixture.h"
#include "store/ansi.h"
#include "store/contact_store.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/faulty_storage.h"
#include "support/ordinary_user.h"
#include "support/schedule_items.h"
#include "support/syscall_faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using namespace kd::test;

namespace {

// Runs the calendar export and import through the command line in throwaway program folders and
// compares exit codes, printed text and stored bytes. Most tests fill the fixture's own folder,
// export it to a file and import that file into the second folder, while others import small
// hand-written calendars. The fixture holds both folders and the output of the latest run, so
// messages must be checked before the next run replaces them. The last tests make storage calls
// fail or kill a forked child part way, then check which bytes were left.
const fs::path& folderOf(const ExchangeFolders& f) {
    return f.dir.path();
}

// A schedule of every kind the store holds, with texts that need escaping and
// Windows-1252 characters.
void FillSchedule(const fs::path& folder) {
    // The lambda returns void because ASSERT_TRUE may only leave a void function. It picks the
    // file from the tag: recurring tags share one file, while dated tags go to the file of their
    // month, so 12-21-2026 and 01-05-2027 land in different files.
    auto add = [&](const ItemFields& f) {
        const ScheduleItem it = MakeItem(f);
        ASSERT_TRUE(AppendItem(
            IsRecurringTag(f.tag) ? RecurringFilePath(folder) : MonthFilePath(folder, f.tag), it));
    };
    add({.tag = "12-21-2026",
         .time = "9:05:00 AM",
         .text = "Dentist\r\nbring the card",
         .category = "Appointment",
         .mode = "MSG"});
    // Midnight together with the category Event is how the store marks an all-day entry. The
    // export turns this one into a date without a time.
    add({.tag = "12-21-2026", .time = "12:00:00 AM", .text = "Winter begins", .category = "Event"});
    add({.tag = "12-22-2026",
         .time = "3:30:00 PM",
         .text = ansi::fromUtf8("Café with Zoë, €5; at \"Dot\""),
         .category = "Lunch/Dinner Date",
         .complete = "1",
         .mode = "ALL",
         .sound = "/home/u/sounds/bell 1.wav"});
    // Two identical records are meant to be here. They prove that export and import keep both, and
    // that equal items still get separate UIDs.
    add({.tag = "12-23-2026", .time = "11:00:00 AM", .text = "Same twice"});
    add({.tag = "12-23-2026", .time = "11:00:00 AM", .text = "Same twice"});
    add({.tag = "12-24-2026", .time = "8:00:00 AM", .text = "", .mode = "MSG"}); // no text at all
    add({.tag = "01-05-2027", .time = "10:00:00 PM", .text = "Late call", .mode = "SOUND"});
    add({.tag = "EVERYMON",
         .time = "6:00:00 PM",
         .text = "Choir; rehearsal, bring \\ music",
         .category = "Personal Item"});
    add({.tag = "EVERYDAY", .time = "7:00:00 AM", .text = "Vitamins", .category = "Reminder Item"});
    // The two lists run in parallel by index, so slots 0 and 5 are done. Of the six slots three
    // are blank, which leaves the 3 to-dos that the export reports. The blank slots between them
    // check that an import puts entries back in the same positions.
    DayTasks t;
    t.entries = {"Buy milk", "", "Call Ann", "", "", ansi::fromUtf8("Pay €40")};
    t.done = {true, false, false, false, false, true};
    ASSERT_TRUE(SaveDayTasks(folder, "12-21-2026", t));
    ASSERT_TRUE(SaveDayNote(folder, "12-21-2026", "A quiet day.\r\nSnow."));
    ASSERT_TRUE(SaveDayNote(folder, "01-02-2027", "New year's note"));
}

// Collects the first capture group of the matches, in text order, so the pattern needs one pair of
// parentheses around the wanted part.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    // The iterators keep a pointer to this regex, so it must be a named object that outlives the
    // loop.
    const std::regex re(pattern);
    // A default-constructed iterator marks the end, so a text without a match gives an empty list.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// GoogleTest builds a new fixture object for each test, so tests share no folders and may run in
// any order.
class CalendarExchange : public ::testing::Test {
protected:
    ExchangeFolders f;
    // This initializer reads f, so it has to stay declared after it: members are built in order of
    // declaration.
    fs::path ics = f.dir.path() / "out.ics";
};

} // namespace

// Nine add calls give the 9 events, three non-blank task slots the 3 to-dos, and two saved notes
// the 2 notes. Changing FillSchedule changes these counts here and in the tests that expect 14
// stored entries.
TEST_F(CalendarExchange, ExportThenImportIntoAnEmptyFolderGivesTheSameRecords) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0) << f.err;
    EXPECT_EQ(f.out, "Exported 9 events, 3 to-dos and 2 notes to " + ics.string() + "\n");
    ASSERT_EQ(f.run({"--import-calendar", ics.string()}, f.other), 0) << f.err;
    EXPECT_EQ(f.out, "Imported from " + ics.string() + ": 9 events, 3 to-dos and 2 notes\n");

    // The sound travels by its name alone: the other folder has no such file
    // and rings its default sound.
    auto mine = ExchangeFolders::dataFiles(folderOf(f));
    // A reference, so that the edit below changes the expected map itself. The call to at throws
    // if the month file is missing, instead of adding an empty one.
    std::string& december = mine.at("dsch122026.vqd");
    // The month file is a plain run of records of kSize bytes, so the offset moves from record to
    // record without a separator.
    for (std::size_t at = 0; at < december.size(); at += ScheduleItem::kSize) {
        ScheduleItem it = ScheduleItem::decode(december.substr(at, ScheduleItem::kSize));
        if (it.soundFile() != "/home/u/sounds/bell 1.wav") continue;
        // Only the expected copy is changed, never the source folder. The record goes back at the
        // same offset, so its neighbours keep their places.
        it.SoundFile = "NONE";
        december.replace(at, ScheduleItem::kSize, it.encode());
    }
    // Comparing whole maps covers file names as well as bytes, so a missing file, an extra file or
    // records in another order would fail too.
    EXPECT_EQ(ExchangeFolders::dataFiles(f.other), mine);
}

// Where an alarm's sound is here never leaves the folder; a sound named by
// its file alone comes in as this folder's file of that name in vqhelp
// (never a path the file names), else as the default sound.
TEST_F(CalendarExchange, AnAlarmSoundTravelsByItsFileNameAlone) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0) << f.err;
    const std::string cal = readFile(ics);
    EXPECT_NE(cal.find("X-KESTRELDAY-SOUND:bell 1.wav\r\n"), std::string::npos) << cal;
    // These two searches cover the whole export, so a path would be noticed even if it were
    // written in some other property than the sound line.
    EXPECT_EQ(cal.find("/home/u"), std::string::npos) << cal;
    EXPECT_EQ(cal.find("file:"), std::string::npos) << cal;

    // Only chime.wav is put here, with a few bytes as content, since the import has to find a file
    // of that name. No gong.wav exists, which is what makes that case fall back to NONE.
    fs::create_directories(f.other / "vqhelp");
    writeFile(f.other / "vqhelp" / "chime.wav", "RIFF");
    // Pairs the sound as the calendar names it with the path that must end up in the record. In
    // the Windows path the four backslashes of the source are two in the file, and those are one
    // escaped backslash in iCalendar text, so the name is read as C:\Sounds\chime.wav and only its
    // last part counts.
    const struct Case {
        const char* named;
        std::string stored;
    } cases[] = {
        {"chime.wav", (f.other / "vqhelp" / "chime.wav").string()},
        {"../vqhelp/chime.wav", (f.other / "vqhelp" / "chime.wav").string()},
        {"C:\\\\Sounds\\\\chime.wav", (f.other / "vqhelp" / "chime.wav").string()},
        {"gong.wav", "NONE"},
        {"..", "NONE"},
    };
    for (const Case& c : cases) {
        // Emptying the data folder leaves one item to check per case. The config folder, where
        // imports are remembered, stays from case to case.
        fs::remove_all(f.other / "data");
        fs::create_directories(f.other / "data");
        const auto file = f.file(
            "s.ics", Calendar(Event("s", std::string("DTSTART:20261221T100000\r\nSUMMARY:Wake\r\n"
                                                     "BEGIN:VALARM\r\nACTION:AUDIO\r\n"
                                                     "TRIGGER:PT0S\r\nX-KESTRELDAY-SOUND:") +
                                             c.named + "\r\nEND:VALARM\r\n")));
        ASSERT_EQ(f.run({"--import-calendar", file.string()}, f.other), 0) << c.named << f.err;
        const auto items = ReadAllItems(MonthFilePath(f.other, "12-21-2026"));
        ASSERT_EQ(items.size(), 1u) << c.named;
        EXPECT_EQ(items[0].soundFile(), c.stored) << c.named;
        // The alarm still sounds when the named file is not found: ACTION:AUDIO decides the mode,
        // and the file name decides only which sound is stored.
        EXPECT_EQ(items[0].alarmMode(), "SOUND") << c.named;
    }
}

TEST_F(CalendarExchange, TheExportSaysWhatEachKindOfItemIs) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0) << f.err;
    const std::string cal = readFile(ics);
    // Several of these strings span line ends, so they also fix the order of neighbouring
    // properties. An item at 9:05 must end at 9:35, and an all-day item on the 21st must end on
    // the 22nd, because DTEND names the first day after the event.
    for (const char* line : {
             "DTSTART:20261221T090500\r\nDTEND:20261221T093500\r\n",         // 30 minutes long
             "DTSTART;VALUE=DATE:20261221\r\nDTEND;VALUE=DATE:20261222\r\n", // Today's Events
             "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n",
             "RRULE:FREQ=DAILY\r\n",
             "ACTION:DISPLAY\r\n",
             "ACTION:AUDIO\r\n",
             "X-KESTRELDAY-SOUND:bell 1.wav\r\n",
             "CATEGORIES:Lunch/Dinner Date\r\n",
             "X-KESTRELDAY-COMPLETE:1\r\n",
             "SUMMARY:Café with Zoë\\, €5\\; at \"Dot\"\r\n", // UTF-8, escaped
             "SUMMARY:Choir\\; rehearsal\\, bring \\\\ music\r\n",
             "DESCRIPTION:Dentist\\nbring the card\r\n",
             "DUE;VALUE=DATE:20261221\r\nSUMMARY:Buy milk\r\nSTATUS:COMPLETED\r\n",
             "SUMMARY:Call Ann\r\nSTATUS:NEEDS-ACTION\r\n",
             "BEGIN:VJOURNAL\r\n",
         })
        EXPECT_NE(cal.find(line), std::string::npos) << line;
    // The standard limits a line to 75 bytes without its line break. The pattern stops at the line
    // feed and so keeps the carriage return, which makes the limit 76. The size counts bytes and
    // not characters, so é takes two.
    for (const std::string& l : Matches(cal, "([^\n]*)\n"))
        EXPECT_LE(l.size(), 76u) << l;
}

TEST_F(CalendarExchange, UidsStayTheSameFromOneExportToTheNext) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0);
    // The list keeps the order of the file, so the comparison below also notices UIDs that have
    // moved from one entry to another.
    const auto first = Matches(readFile(ics), "UID:([^\r]*)\r");
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0);
    EXPECT_EQ(Matches(readFile(ics), "UID:([^\r]*)\r"), first);
    // A set drops duplicates, so equal sizes mean that no UID occurs twice. The two "Same twice"
    // records are the hard case, since their content alone cannot tell them apart.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size())
        << "two equal items still get two UIDs";
}

TEST_F(CalendarExchange, ADataFolderThatCannotBeListedFailsTheExportAndKeepsTheOldFile) {
    // Permission bits do not hold back root, so the test depends on running as an ordinary user.
    // When the helper returns true, this process has nothing left to do.
    if (test::RanAsOrdinaryUser()) return;
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0) << f.err;
    const std::string before = readFile(ics);
    const fs::path data = folderOf(f) / "data";
    // Without the read bit the folder cannot be listed, yet files in it can still be opened by
    // name. That singles out the listing as the step that fails.
    fs::permissions(data, fs::perms::owner_write | fs::perms::owner_exec);
    const int code = f.run({"--export-calendar", ics.string()});
    // The rights come back before the first check, so a failing check cannot leave behind a folder
    // that later steps are unable to read or clear.
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(code, 1) << "an empty calendar is no success: " << f.out;
    EXPECT_NE(f.err.find("cannot list"), std::string::npos) << f.err;
    EXPECT_EQ(readFile(ics), before);
}

// The range leaves out the two events of the 21st and the January call, so 9 events become 6. The
// to-dos and the first note belong to the 21st and the second note to January 2, one day past the
// end.
TEST_F(CalendarExchange, FromAndToKeepTheDatedEntriesBetweenThem) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(
        f.run({"--export-calendar", ics.string(), "--from", "12-22-2026", "--to", "01-01-2027"}),
        0);
    // 12-22, twice 12-23, 12-24 and both recurring items; no To-Do or note falls between.
    EXPECT_EQ(f.out, "Exported 6 events, 0 to-dos and 0 notes to " + ics.string() + "\n");
    // The range opens on Tuesday the 22nd, so the first Monday inside it is the 28th, and 6:00 PM
    // is written as 180000.
    EXPECT_NE(readFile(ics).find("DTSTART:20261228T180000"), std::string::npos)
        << "the weekly item starts on its first day in the range";
}

// The 14 known entries are the 9 events, 3 to-dos and 2 notes of the first import taken together.
// Comparing the data files as well shows that the message is true and that nothing was rewritten
// differently.
TEST_F(CalendarExchange, ASecondImportOfTheSameFileAddsNothing) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0);
    ASSERT_EQ(f.run({"--import-calendar", ics.string()}, f.other), 0);
    const auto once = ExchangeFolders::dataFiles(f.other);
    ASSERT_EQ(f.run({"--import-calendar", ics.string()}, f.other), 0);
    EXPECT_EQ(f.out, "Imported from " + ics.string() + ": nothing new; 14 are already stored\n");
    EXPECT_EQ(ExchangeFolders::dataFiles(f.other), once);
    // Into the folder it came from: nothing new either.
    ASSERT_EQ(f.run({"--import-calendar", ics.string()}), 0);
    // This folder has run no import before, so its entries have to be recognised from what it
    // stores and not from the memory of an earlier import.
    EXPECT_EQ(f.out, "Imported from " + ics.string() + ": nothing new; 14 are already stored\n");
}

TEST_F(CalendarExchange, AFileWithoutUidsIsComparedByContent) {
    // The check is a function because the two kinds live in different stores: an event is counted
    // in its month file, while a note is compared as the full text of its day.
    const struct Case {
        const char* what;
        std::string component;
        std::function<void(const fs::path&)> once; // checks the folder holds it once
    } cases[] = {
        {"an event", "BEGIN:VEVENT\r\nDTSTART:20261221T100000\r\nSUMMARY:No uid\r\nEND:VEVENT\r\n",
         [](const fs::path& folder) {
             EXPECT_EQ(CountItems(MonthFilePath(folder, "12-21-2026")), 1);
         }},
        {"a note",
         "BEGIN:VJOURNAL\r\nDTSTART;VALUE=DATE:20261221\r\nDESCRIPTION:Snow at noon\r\n"
         "END:VJOURNAL\r\n",
         [](const fs::path& folder) {
             // The imported note is added on a new line after the day's own text. A second import
             // that missed the match would append "Snow at noon" again.
             EXPECT_EQ(LoadDayNote(folder, "12-21-2026"), "Kept here\r\nSnow at noon");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the event and the note from affecting each other's
        // result.
        test::TempProgramFolder into;
        // The day has a note of its own, which the imported one joins.
        ASSERT_TRUE(SaveDayNote(into.path(), "12-21-2026", "Kept here"));
        const auto file = f.file("a.ics", Calendar(c.component));
        ASSERT_EQ(f.run({"--import-calendar", file.string()}, into.path()), 0) << f.err;
        ASSERT_EQ(f.run({"--import-calendar", file.string()}, into.path()), 0) << f.err;
        c.once(into.path());
    }
}

TEST_F(CalendarExchange, AnImportRemembersEachEntryByWhatTheFileSaysOfIt) {
    // Writes the same file name again on each call, with only the event's summary changed. The UID
    // stays the same and the to-do has none, so one file tests both ways of recognising an entry.
    auto file = [&](const std::string& summary) {
        return f.file(
            "m.ics",
            Calendar(Event("same@x", "DTSTART:20261221T100000\r\nSUMMARY:" + summary + "\r\n") +
                     "BEGIN:VTODO\r\nDUE;VALUE=DATE:20261221\r\nSUMMARY:Тест\r\n"
                     "END:VTODO\r\n"));
    };
    ASSERT_EQ(f.run({"--import-calendar", file("Встреча").string()}), 0) << f.err;
    const std::string memory = readFile(folderOf(f) / "config" / "kdimport.txt");
    // After the header comes one line per entry: its UID between tabs, then 16 hexadecimal digits.
    // The to-do has no UID, so its field is empty and two tabs stand side by side.
    EXPECT_TRUE(std::regex_match(memory, std::regex("KESTRELDAY-IMPORT 1\n"
                                                    "E\tsame@x\t[0-9a-f]{16}\n"
                                                    "E\t\t[0-9a-f]{16}\n")))
        << memory;
    // The same UID with other lines is another entry; the To-Do without a
    // UID is known by its lines.
    ASSERT_EQ(f.run({"--import-calendar", file("Встреча 2").string()}), 0) << f.err;
    // Only the event counts as new, because its summary differs. The known to-do is not written
    // again, so its Cyrillic text is not counted and the adjustment stays at 1.
    EXPECT_EQ(f.out, "Imported from " + file("Встреча 2").string() +
                         ": 1 event; 1 is already stored\n"
                         "Adjusted: 1 text had characters the store cannot hold\n");
    EXPECT_EQ(CountItems(MonthFilePath(folderOf(f), "12-21-2026")), 2);

    writeFile(folderOf(f) / "config" / "kdimport.txt", memory + "E\tbroken\n");
    EXPECT_NE(f.run({"--import-calendar", file("Other").string()}), 0);
    EXPECT_NE(f.err.find("line 4 of config/kdimport.txt"), std::string::npos) << f.err;
    EXPECT_EQ(CountItems(MonthFilePath(folderOf(f), "12-21-2026")), 2);
}

// One start as the file writes it, with the day tag and local time it must be stored under. Both
// are expected values, since a change of zone can move the day as well as the hour.
struct ZoneCase {
    const char* name;
    std::string props;
    std::string tag, time;
};

TEST_F(CalendarExchange, EventsInOtherZonesComeInAtTheLocalTime) {
    // Defines two zones under names that no system zone database has, so they can only be resolved
    // from the file. The first has a constant offset of +0530, the second changes by yearly rules
    // between +0200 and +0300.
    const std::string vtimezone = "BEGIN:VTIMEZONE\r\nTZID:Custom Zone\r\nBEGIN:STANDARD\r\n"
                                  "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0530\r\n"
                                  "TZOFFSETTO:+0530\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                  "BEGIN:VTIMEZONE\r\nTZID:Yearly Zone\r\nBEGIN:STANDARD\r\n"
                                  "DTSTART:16011028T030000\r\nTZOFFSETFROM:+0300\r\n"
                                  "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                  "END:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                                  "DTSTART:16010325T020000\r\nTZOFFSETFROM:+0200\r\n"
                                  "TZOFFSETTO:+0300\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                  "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    // The fixture's zone is Europe/Berlin, one hour ahead of UTC in winter and two in summer. New
    // York 9:00 in December is 14:00 UTC and so 3:00 PM here. In the zone with yearly rules, 12:00
    // in July is at +0300, so 9:00 UTC and 11:00 AM. In the last case Monday 22:00 in New York is
    // Tuesday 4:00 AM, so the rule's weekday has to move along with the hour.
    const ZoneCase cases[] = {
        {"named zone", "DTSTART;TZID=America/New_York:20261221T090000\r\n", "12-21-2026",
         "3:00:00 PM"},
        {"UTC in winter", "DTSTART:20261221T220000Z\r\n", "12-21-2026", "11:00:00 PM"},
        {"UTC in summer", "DTSTART:20260701T120000Z\r\n", "07-01-2026", "2:00:00 PM"},
        {"zone of the file", "DTSTART;TZID=Custom Zone:20261221T073000\r\n", "12-21-2026",
         "3:00:00 AM"},
        // Rules from 1601, as some programs write them, are a real zone.
        {"zone of the file with yearly rules", "DTSTART;TZID=Yearly Zone:20260701T120000\r\n",
         "07-01-2026", "11:00:00 AM"},
        {"floating", "DTSTART:20261221T073000\r\n", "12-21-2026", "7:30:00 AM"},
        {"across midnight", "DTSTART;TZID=America/Los_Angeles:20261221T200000\r\n", "12-22-2026",
         "5:00:00 AM"},
        {"weekly rule across midnight",
         "DTSTART;TZID=America/New_York:20261221T220000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n",
         "EVERYTUE", "4:00:00 AM"},
    };
    for (const ZoneCase& c : cases) {
        // Each case gets folders of its own, because the cases reuse the UID "z" and several of
        // them fall in the same month file.
        ExchangeFolders g;
        const auto file =
            g.file("z.ics", Calendar(vtimezone + Event("z", c.props + "SUMMARY:Call\r\n")));
        ASSERT_EQ(g.run({"--import-calendar", file.string()}), 0) << c.name << g.err;
        // A recurring tag has no month to derive a file name from, so the tag decides where the
        // result is looked up.
        const fs::path path = IsRecurringTag(c.tag) ? RecurringFilePath(g.dir.path())
                                                    : MonthFilePath(g.dir.path(), c.tag);
        const auto items = ReadAllItems(path);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items[0].dateTag(), c.tag) << c.name;
        EXPECT_EQ(items[0].time(), c.time) << c.name;
    }
}

TEST_F(CalendarExchange, WhatTheStoresCannotHoldIsSkippedAndCounted) {
    // Seven events, of which only the first can be stored. The two with several weekdays check
    // that equal reasons are added up, and the last shows that a weekly rule is refused once it
    // has an end, here COUNT=4.
    const std::string body =
        Event("ok", "DTSTART:20261221T100000\r\nSUMMARY:Kept\r\n") +
        Event("m", "DTSTART:20261221T100000\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Rent\r\n") +
        Event("y", "DTSTART;VALUE=DATE:19600312\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Birthday\r\n") +
        Event("w1", "DTSTART:20261221T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\nSUMMARY:a\r\n") +
        Event("w2", "DTSTART:20261221T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=TU,TH\r\nSUMMARY:b\r\n") +
        Event("a", "DTSTART:20261221T100000\r\nATTACH:http://x.example/a.pdf\r\nSUMMARY:c\r\n") +
        Event("c", "DTSTART:20261221T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:d\r\n");
    const auto file = f.file("s.ics", Calendar(body));
    ASSERT_EQ(f.run({"--import-calendar", file.string()}), 0) << f.err;
    // Skipped entries are no failure, so the exit code stays 0 and the output has to say what was
    // left out: once in the summary and once per reason, with singular or plural to match the
    // number.
    EXPECT_EQ(f.out, "Imported from " + file.string() +
                         ": 1 event; 1 monthly rule, 1 yearly rule, 2 weekly rules on several "
                         "weekdays, 1 event with an attachment and 1 rule with an end will be "
                         "skipped\n"
                         "Skipped: 1 monthly rule\n"
                         "Skipped: 1 yearly rule\n"
                         "Skipped: 2 weekly rules on several weekdays\n"
                         "Skipped: 1 event with an attachment\n"
                         "Skipped: 1 rule with an end\n");
    EXPECT_EQ(CountItems(MonthFilePath(folderOf(f), "12-21-2026")), 1);
    EXPECT_EQ(CountItems(RecurringFilePath(folderOf(f))), 0) << "no rule half-stored";
}

TEST_F(CalendarExchange, TextsAreCutToTheFieldAndForeignCharactersBecomeTheirNearestLetters) {
    // The length must stay above kDescriptionWidth, otherwise nothing would be cut.
    const std::string longText(300, 'x');
    const auto file = f.file(
        "t.ics", Calendar(Event("t", "DTSTART:20261221T100000\r\nSUMMARY:" + longText + "\r\n") +
                          Event("g", "DTSTART:20261221T110000\r\nSUMMARY:Ωmega café\r\n")));
    ASSERT_EQ(f.run({"--import-calendar", file.string()}), 0) << f.err;
    // The letter é exists in Windows-1252 and needs no replacement, so only the text with Ω is
    // affected, and only by that one letter.
    EXPECT_NE(f.out.find("Adjusted: 1 text cut to its field's width\n"), std::string::npos);
    EXPECT_NE(f.out.find("Adjusted: 1 text had characters the store cannot hold\n"),
              std::string::npos)
        << f.out;
    const auto items = ReadAllItems(MonthFilePath(folderOf(f), "12-21-2026"));
    ASSERT_EQ(items.size(), 2u);
    // The whole field, not the shorter limit of what a user may type.
    EXPECT_EQ(items[0].description(), std::string(ScheduleItem::kDescriptionWidth, 'x'));
    // The stored text is one byte per character: é is the single byte E9, where the file's UTF-8
    // had two bytes.
    EXPECT_EQ(items[1].description(), "Omega caf\xE9");
}

// DTEND is the first day that no longer belongs to the event, so December 30 to January 2 means
// three days: the 30th, the 31st and January 1. The span crosses a year, so two records go to the
// December file and one to the January file.
TEST_F(CalendarExchange, AllDayEventsOfSeveralDaysAreStoredDayByDay) {
    const auto file = f.file("d.ics", Calendar(Event("v", "DTSTART;VALUE=DATE:20261230\r\n"
                                                          "DTEND;VALUE=DATE:20270102\r\n"
                                                          "SUMMARY:Away\r\n")));
    ASSERT_EQ(f.run({"--import-calendar", file.string()}), 0) << f.err;
    EXPECT_EQ(CountItems(MonthFilePath(folderOf(f), "12-30-2026")), 2);
    const auto jan = ReadAllItems(MonthFilePath(folderOf(f), "01-01-2027"));
    ASSERT_EQ(jan.size(), 1u);
    EXPECT_EQ(jan[0].time(), "12:00:00 AM");
    EXPECT_EQ(jan[0].category(), "Event");
}

// The last field is a part of the expected error text, not the whole message, so a case pins only
// what matters for it, such as a line number.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* says;
};

TEST_F(CalendarExchange, BadFilesAreRefusedWithExitCodeTwoAndNothingWritten) {
    std::string many;
    // The comparison is <= on purpose: it yields one entry more than the limit, the smallest
    // number that must be refused.
    for (int i = 0; i <= kd::exchange::kMaxCalendarEntries; ++i)
        many += "BEGIN:VEVENT\r\nEND:VEVENT\r\n";
    // 300,000 components one inside the other (6 MB), plainly and with every
    // line folded as libical joins them again.
    std::string deep, deepFolded;
    for (int i = 0; i < 300000; ++i) {
        deep += "BEGIN:X\r\n";
        // A line break followed by one space is a fold and vanishes when lines are joined, so
        // these two lines read BEGIN:X. The depth check therefore has to work on joined lines.
        deepFolded += "BEG\r\n IN:X\r\n";
    }
    for (int i = 0; i < 300000; ++i) {
        deep += "END:X\r\n";
        deepFolded += "END:X\r\n";
    }
    // A zone whose rule libical would expand change by change, and an event
    // in it so the zone is used.
    const auto zoned = [](const std::string& rule) {
        return Calendar("BEGIN:VTIMEZONE\r\nTZID:Busy\r\nBEGIN:STANDARD\r\n"
                        "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\n"
                        "RRULE:" +
                        rule + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
                        Event("z", "DTSTART;TZID=Busy:20261221T100000\r\nSUMMARY:x\r\n"));
    };
    const BadFile cases[] = {
        {"nested 300,000 deep", Calendar(deep), "components nested more than 64 deep"},
        {"nested 300,000 deep, folded", Calendar(deepFolded), "components nested more than"},
        {"a zone changing every second", zoned("FREQ=SECONDLY"), "more often than daily"},
        {"a zone changing every minute", zoned("FREQ=MINUTELY;INTERVAL=1"),
         "more often than daily"},
        {"a zone changing every hour", zoned("FREQ=HOURLY"), "more often than daily"},
        {"a zone changing hourly by a daily rule",
         zoned("FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"),
         "time zones with more than"},
        {"not a calendar", "Dear Ann,\r\nhello.\r\n", "not an iCalendar file"},
        {"a vCard", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n", "not an iCalendar file"},
        {"empty", "", "not an iCalendar file"},
        {"cut short",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20261221T100000\r\n",
         "line 1: the calendar has no END:VCALENDAR (the file is cut short)"},
        {"an entry without its end",
         Calendar("BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20261221T100000\r\n"),
         "line 7: END:VCALENDAR where BEGIN:VEVENT of line 4 ends"},
        {"a second calendar cut short",
         Calendar("") + "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n", "line 5: "},
        {"a line of 1 MB",
         Calendar(Event("l", "DTSTART:20261221T100000\r\nSUMMARY:" + std::string(1 << 20, 'a') +
                                 "\r\n")),
         "a line longer than"},
        {"too many events", Calendar(many), "more than 50000 entries"},
        {"invalid UTF-8", Calendar(Event("u", "DTSTART:20261221T100000\r\nSUMMARY:\xC3(\r\n")),
         "line 8: text that is not valid UTF-8"},
        {"a malformed date", Calendar(Event("d", "DTSTART:2026XX\r\nSUMMARY:x\r\n")),
         "line 7: a malformed line"},
        {"an empty start", Calendar(Event("d", "SUMMARY:x\r\nDTSTART:\r\n")), "line 8: "},
        {"a malformed rule",
         Calendar(Event("r", "DTSTART:20261221T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\n")),
         "line 8: "},
        {"a to-do's malformed date",
         Calendar("BEGIN:VTODO\r\nUID:t\r\nDUE:2026\r\nSUMMARY:x\r\nEND:VTODO\r\n"), "line 6: "},
        // A good event before the bad one: nothing of the file is written.
        {"good then bad",
         Calendar(Event("g", "DTSTART:20261221T100000\r\nSUMMARY:good\r\n") +
                  Event("b", "DTSTART:20261221TXX\r\nSUMMARY:bad\r\n")),
         "a malformed line"},
    };
    // The cases share one folder. That works because a refused file writes nothing, which is
    // checked after every case, so a leftover shows up at the case that caused it.
    for (const BadFile& c : cases) {
        const auto file = f.file("bad.ics", c.bytes);
        EXPECT_EQ(f.run({"--import-calendar", file.string()}), 2) << c.name;
        EXPECT_NE(f.err.find(c.says), std::string::npos) << c.name << ": " << f.err;
        EXPECT_NE(f.err.find("nothing was imported"), std::string::npos) << c.name;
        EXPECT_TRUE(ExchangeFolders::dataFiles(folderOf(f)).empty()) << c.name;
    }
    EXPECT_EQ(f.run({"--import-calendar", (f.dir.path() / "missing.ics").string()}), 2);
    // A file that is there but cannot be read is our failure, not bad input.
    const auto good = f.file("good.ics", Calendar(Event("g", "DTSTART:20261221T100000\r\n")));
    {
        // The failing reads last only as long as this block. They must be over before the check
        // below, which reads the data folder itself.
        test::FailingCall reads({sys::Call::Read});
        EXPECT_EQ(f.run({"--import-calendar", good.string()}), 1);
    }
    EXPECT_TRUE(ExchangeFolders::dataFiles(folderOf(f)).empty());
}

TEST_F(CalendarExchange, BadCommandLinesAreRefusedWithExitCodeTwo) {
    // The refused forms are a missing file name, a date not written month first, both directions
    // at once, options that do not go with an import, a range without an export, and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {"--export-calendar"},
        {"--export-calendar", "a.ics", "--from", "2026-12-21"},
        {"--export-calendar", "a.ics", "--import-calendar", "b.ics"},
        {"--import-calendar", "a.ics", "--from", "12-21-2026"},
        {"--import-calendar", "a.ics", "--book", "Work"},
        {"--from", "12-21-2026"},
        {"--export-calendar", "a.ics", "--frobnicate"},
    };
    for (const auto& args : cases)
        EXPECT_EQ(f.run(args), 2) << args[0] << " " << f.err;
    std::ostringstream o, e;
    // Calls the function directly because the fixture's run turns an empty result into -1. An
    // empty result means the arguments are no business of the exchange, which differs from the
    // refusal code 2.
    EXPECT_FALSE(exchange::RunCommandLine({"kestrelday"}, folderOf(f), "UTC", {}, o, e))
        << "no exchange option: the program starts as usual";
}

TEST_F(CalendarExchange, AFailedWriteLeavesEveryFileAsItWas) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0);
    // The other folder holds part of it already; the import touches several files.
    ASSERT_TRUE(AppendItem(MonthFilePath(f.other, "12-21-2026"),
                           MakeItem({.tag = "12-21-2026", .text = "Stored before"})));
    const auto before = ExchangeFolders::dataFiles(f.other);
    // The import must reach at least six storage steps for this loop to hold, since exit code 1 is
    // expected for each position. If an import comes to need fewer writes, the upper bound has to
    // follow.
    for (int failAt = 1; failAt <= 6; ++failAt) {
        int code = 0;
        {
            // The object lives only inside these braces, so the fault is lifted before the files
            // are read back and compared.
            test::FaultyStorage faulty(failAt);
            code = f.run({"--import-calendar", ics.string()}, f.other);
        }
        EXPECT_EQ(code, 1) << "write " << failAt;
        EXPECT_NE(f.err.find("nothing was imported"), std::string::npos);
        EXPECT_EQ(ExchangeFolders::dataFiles(f.other), before) << "write " << failAt;
        EXPECT_FALSE(fs::exists(f.other / "tempxxx1"));
        // A remembered entry would make the next import take it for stored although its data was
        // never written.
        EXPECT_FALSE(fs::exists(f.other / "config" / "kdimport.txt"))
            << "nothing is remembered of an import that was not written";
    }
}

TEST_F(CalendarExchange, AnUnreadableStoreFileIsReportedAndNothingIsWritten) {
    // A folder where the month file should be: it cannot be read as a file.
    fs::create_directories(MonthFilePath(folderOf(f), "12-21-2026"));
    const auto file = f.file("a.ics", Calendar(Event("a", "DTSTART:20261221T100000\r\n"
                                                          "SUMMARY:x\r\n")));
    // The event needs the month file that is now a folder, so the import cannot merge it with what
    // is stored. The test asks for failure without fixing the exit code.
    EXPECT_NE(f.run({"--import-calendar", file.string()}), 0);
    EXPECT_NE(f.err.find("nothing was imported"), std::string::npos);
}

TEST_F(CalendarExchange, AnUnreadableAlarmLineIsLeftOutAndTheEventStays) {
    // calcurse writes its alarms' triggers as "-P300S".
    const auto file = f.file("c.ics", Calendar(Event("c", "DTSTART:20261221T100000\r\n"
                                                          "SUMMARY:Call\r\nBEGIN:VALARM\r\n"
                                                          "TRIGGER:-P300S\r\nACTION:DISPLAY\r\n"
                                                          "END:VALARM\r\n")));
    ASSERT_EQ(f.run({"--import-calendar", file.string()}), 0) << f.err;
    // A duration in seconds needs a T before the time part, as in -PT300S, so the trigger cannot
    // be read. Only that line is dropped: the alarm itself stays, and ACTION:DISPLAY still gives
    // the mode MSG.
    EXPECT_NE(f.out.find("Adjusted: 1 unreadable line of an alarm or time zone left out"),
              std::string::npos)
        << f.out;
    const auto items = ReadAllItems(MonthFilePath(folderOf(f), "12-21-2026"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].alarmMode(), "MSG");
}

TEST_F(CalendarExchange, AKillDuringTheImportLeavesEachFileOldOrNew) {
    FillSchedule(folderOf(f));
    ASSERT_EQ(f.run({"--export-calendar", ics.string()}), 0);
    ASSERT_TRUE(AppendItem(MonthFilePath(f.other, "12-21-2026"),
                           MakeItem({.tag = "12-21-2026", .text = "Stored before"})));
    const auto before = ExchangeFolders::dataFiles(f.other);
    // A second set of folders for an undisturbed import. It starts from a copy of the same data,
    // so its result is the new state that the interrupted runs are measured against.
    ExchangeFolders whole;
    fs::copy(f.other / "data", whole.other / "data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(whole.run({"--import-calendar", ics.string()}, whole.other), 0);
    const auto after = ExchangeFolders::dataFiles(whole.other);
    for (int step = 1; step <= 6; ++step) {
        // A killed import may have replaced some files, so the starting data is rebuilt byte for
        // byte before the next step.
        fs::remove_all(f.other / "data");
        fs::create_directories(f.other / "data");
        for (const auto& [name, bytes] : before)
            writeFile(f.other / "data" / name, bytes);
        // The import runs in a child process so that the kill ends only the child, while the test
        // lives on to inspect the files.
        const pid_t pid = fork();
        if (pid == 0) {
            test::FaultyStorage dying(step, test::FaultyStorage::Mode::Die);
            // _exit leaves without running destructors. An ordinary return would let the child
            // clear the temporary folders that the parent still needs.
            _exit(f.run({"--import-calendar", ics.string()}, f.other) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        for (const auto& [name, bytes] : ExchangeFolders::dataFiles(f.other)) {
            const auto old = before.find(name);
            const bool isOld = old != before.end() && old->second == bytes;
            // Files are judged one by one, so a mix of old and new files passes, but a
            // half-written one does not. For a file that is not old, the lookup throws if the
            // complete import has no file of that name, so a stray scratch file in the data folder
            // fails as well.
            EXPECT_TRUE(isOld || after.at(name) == bytes) << name << " after a kill at " << step;
        }
    }
}

// Both exports replace their file the same way: failed, cut short or killed at
// any call of the storage, they leave the file as it was, or the new export
// only when success was reported (or the kill came after the rename), and a
// reported outcome leaves no scratch file behind.
TEST_F(CalendarExchange, AnExportFailedOrKilledAtAnyCallLeavesTheOldFileOrTheNew) {
    FillSchedule(folderOf(f));
    // FillSchedule stores no contacts, so one is added to give the contact export something to
    // write.
    ContactRecord ann;
    ann[ContactRecord::FirstName] = "Ann";
    ann[ContactRecord::BookName] = kMainBook;
    ASSERT_TRUE(ContactStore(ContactFilePathIn(folderOf(f)), folderOf(f)).AppendContact(ann));
    const std::string old = "the export before\r\n";
    for (const std::string option : {"--export-calendar", "--export-contacts"}) {
        const fs::path out = f.dir.path() / "out";
        const fs::path scratch = f.dir.path() / ".out.part";
        writeFile(out, old);
        int calls = 0;
        {
            // A first run without a fault counts the storage calls, so the loop below covers the
            // real number and keeps up when the export changes. The braces end the counting before
            // the test reads the result.
            SyscallFault count;
            ASSERT_EQ(f.run({option, out.string()}), 0) << option << ": " << f.err;
            calls = count.calls();
        }
        const std::string fresh = readFile(out);
        // If the new export equalled the old text, the checks below could not tell the two states
        // apart.
        ASSERT_NE(fresh, old) << option;
        for (int at = 1; at <= calls; ++at)
            for (auto mode :
                 {SyscallFault::Mode::Fail, SyscallFault::Mode::Short, SyscallFault::Mode::Kill}) {
                // Each round starts from the old file and no scratch file, because an earlier
                // round may have finished its export or, when killed, left its scratch file
                // behind.
                writeFile(out, old);
                fs::remove(scratch);
                const pid_t pid = fork();
                if (pid == 0) {
                    SyscallFault fault(at, mode);
                    _exit(f.run({option, out.string()}));
                }
                int status = 0;
                waitpid(pid, &status, 0);
                // A child ended by a signal has no exit code, so -1 stands for killed and leads to
                // the last branch below.
                const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                const std::string now = readFile(out);
                const std::string where = option + ", call " + std::to_string(at) + ", mode " +
                                          std::to_string(static_cast<int>(mode));
                // The exit code decides what is allowed: 0 demands the new bytes and 1 the old
                // ones. After a kill nothing was reported, so either is accepted, but never a
                // mixture. The fixture runs at a fixed time, which lets exports be compared byte
                // for byte.
                if (code == 0)
                    EXPECT_EQ(now, fresh) << where << ": success reported";
                else if (code == 1)
                    EXPECT_EQ(now, old) << where << ": failure reported";
                else
                    EXPECT_TRUE(now == old || now == fresh) << where << ": killed";
                // A killed process cannot tidy up after itself, so the scratch file is checked
                // only when the export ended on its own.
                if (code == 0 || code == 1) {
                    EXPECT_FALSE(fs::exists(scratch)) << where;
                }
            }
    }
}
