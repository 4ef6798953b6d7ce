// The folder's side of a calendar sync: components split, known by what they
// mean (not how a server writes them back), marked as conflict copies.
#include "sync/sync_local.h"

#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kd::sync;

namespace {

// The component the digest cases are compared with. Its spelling matters to them: it ends in the
// 12 characters of END:VEVENT and CRLF, and COMPLETE:0 and DISPLAY are each searched for by text,
// so an earlier line holding either would redirect the edits below.
const std::string kEvent = "BEGIN:VEVENT\r\nUID:kd-1@kestrelday\r\nDTSTAMP:20261222T090000Z\r\n"
                           "DTSTART:20261225T070000\r\nSUMMARY:Gift list\\, and more\r\n"
                           "X-KESTRELDAY-COMPLETE:0\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                           "TRIGGER:PT0S\r\nEND:VALARM\r\nEND:VEVENT\r\n";

TEST(SyncLocal, ADigestIgnoresHowTheServerWritesTheComponentBack) {
    // Each component is digested and compared with kEvent. The equal ones differ in property
    // order, the alarm's place, folding, line ends, DTSTAMP, SEQUENCE or LAST-MODIFIED; the others
    // change a value or the nesting.
    struct Case {
        const char* what;
        // The whole component, not a patch to kEvent. The folded one breaks "Gift list" after
        // "li"; unfolding drops the line end and the one space after it, which gives "list" again.
        // It also has no DTSTAMP, so a missing stamp must digest like a present one.
        std::string component;
        bool same;
    } cases[] = {
        {"reordered, as Radicale does",
         "BEGIN:VEVENT\r\nUID:kd-1@kestrelday\r\nDTSTART:20261225T070000\r\nBEGIN:VALARM\r\n"
         "TRIGGER:PT0S\r\nACTION:DISPLAY\r\nEND:VALARM\r\nSUMMARY:Gift list\\, and more\r\n"
         "X-KESTRELDAY-COMPLETE:0\r\nDTSTAMP:20270101T000000Z\r\nEND:VEVENT\r\n",
         true},
        {"folded and LF-ended",
         "BEGIN:VEVENT\nUID:kd-1@kestrelday\nDTSTART:20261225T070000\nSUMMARY:Gift li\n st\\, and "
         "more\nX-KESTRELDAY-COMPLETE:0\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:PT0S\nEND:VALARM\n"
         "END:VEVENT\n",
         true},
        {"renewed by the server",
         kEvent.substr(0, kEvent.size() - 12) + "SEQUENCE:3\r\nLAST-MODIFIED:20270101T000000Z\r\n"
                                                "END:VEVENT\r\n",
         true},
        {"ticked done", std::string(kEvent).replace(kEvent.find("COMPLETE:0"), 10, "COMPLETE:1"),
         false},
        {"another alarm", std::string(kEvent).replace(kEvent.find("DISPLAY"), 7, "AUDIO"), false},
        // A property moved into the alarm is another meaning.
        {"moved into the alarm",
         "BEGIN:VEVENT\r\nUID:kd-1@kestrelday\r\nDTSTART:20261225T070000\r\n"
         "SUMMARY:Gift list\\, and more\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n"
         "X-KESTRELDAY-COMPLETE:0\r\nEND:VALARM\r\nEND:VEVENT\r\n",
         false},
    };
    // Comparing the equality with c.same tests both directions, so a digest that was constant
    // would fail the last three cases and one over the raw bytes would fail the first three.
    for (const Case& c : cases)
        EXPECT_EQ(ComponentDigest(c.component) == ComponentDigest(kEvent), c.same) << c.what;
}

TEST(SyncLocal, ComponentsSplitAndRead) {
    // CalendarResource wraps the component in a calendar and SplitComponents has to undo that
    // exactly: one component, the same bytes and CRLFs, with the VALARM left inside its event and
    // not returned as a second component.
    const std::string ics = CalendarResource(kEvent) + "";
    const auto comps = SplitComponents(ics);
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0], kEvent);
    EXPECT_EQ(ComponentKind(kEvent), "VEVENT");
    // The UID is folded here, so it has to be joined before it is read: "abc" and the continuation
    // " def" give "abcdef".
    EXPECT_EQ(ComponentUid("BEGIN:VTODO\r\nUID:abc\r\n def\r\nEND:VTODO\r\n"), "abcdef");
    // Only the component's own UID counts. The one inside the alarm is a level deeper, so the
    // answer is empty.
    EXPECT_EQ(ComponentUid("BEGIN:VTODO\r\nBEGIN:VALARM\r\nUID:x\r\nEND:VALARM\r\nEND:VTODO\r\n"),
              "");
    // Text that is no well-formed calendar gives an empty list: no text, an event without its
    // VCALENDAR around it, blocks left open, and one END too many.
    for (const char* bad :
         {"", "BEGIN:VEVENT\r\nEND:VEVENT\r\n", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n",
          "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nEND:VCALENDAR\r\n"})
        EXPECT_TRUE(SplitComponents(bad).empty()) << bad;
    // The UID becomes a single path segment of the resource's address: "@" turns into %40, "/"
    // into %2F and a space into %20, while dots and hyphens stay. With the slash encoded, "../x y"
    // can't name a parent collection.
    EXPECT_EQ(ResourceName("kd-1@kestrelday"), "kd-1%40kestrelday.ics");
    EXPECT_EQ(ResourceName("../x y"), "..%2Fx%20y.ics");
}

TEST(SyncLocal, AConflictCopyIsMarkedAndHasItsOwnUid) {
    // A parameter on SUMMARY and a second DESCRIPTION inside the alarm are the two things that
    // would trip a plain text replacement of "SUMMARY:" or "DESCRIPTION:".
    const std::string todo = "BEGIN:VTODO\r\nUID:u1\r\nSUMMARY;LANGUAGE=en:Call\r\n"
                             "DESCRIPTION:Call Bob\r\nBEGIN:VALARM\r\nDESCRIPTION:Alarm\r\n"
                             "END:VALARM\r\nEND:VTODO\r\n";
    const std::string copy = MarkConflict(todo);
    // The mark goes in front of the value, after the colon that ends the parameters, so
    // LANGUAGE=en stays attached to the property.
    EXPECT_NE(copy.find("SUMMARY;LANGUAGE=en:CONFLICT -- Call\r\n"), std::string::npos) << copy;
    EXPECT_NE(copy.find("\r\nDESCRIPTION:CONFLICT -- Call Bob\r\n"), std::string::npos) << copy;
    EXPECT_NE(copy.find("\r\nDESCRIPTION:Alarm\r\n"), std::string::npos) << copy; // the alarm's own
    // The copy stands beside the original in one calendar, where a UID may name only one resource,
    // so it can't keep u1.
    EXPECT_NE(ComponentUid(copy), "u1");
}

// The sync checks the folder before its local write without mapping it again:
// any byte changed in a file the calendar is read from counts, other files do
// not.
TEST(SyncLocal, TheCalendarReadsAsUnchangedUntilOneOfItsFilesChanges) {
    using namespace kd;
    test::TempProgramFolder f;
    const fs::path folder = f.path();
    // Used both to set up the folder and as a change under test. The tag picks the month file, so
    // "01-05-2027" goes to another file than the December items.
    auto addItem = [&](const std::string& tag, const std::string& text) {
        return RecordFile(MonthFilePath(folder, tag).string(), ScheduleItem::kSize)
            .append(test::MakeItem({.tag = tag, .text = text}).encode());
    };
    ASSERT_TRUE(addItem("12-22-2026", "Gym"));
    // The cases capture t by reference. The tick set later is therefore saved together with the
    // text entered here, and only the done flag differs from what the folder holds.
    DayTasks t;
    t.entries[0] = "Call the plumber";
    ASSERT_TRUE(SaveDayTasks(folder, "12-22-2026", t));
    ASSERT_TRUE(SaveDayNote(folder, "12-22-2026", "Bring the keys"));
    // The cases run in order on one folder and their changes add up. The last one depends on the
    // fourth, which creates the January month file: fs::remove returns false when there is nothing
    // to delete, and the assertion on change() would then stop the test.
    struct Case {
        const char* what;
        std::function<bool()> change;
        bool same;
    } cases[] = {
        {"nothing", [] { return true; }, true},
        {"the To-Do ticked done",
         [&] {
             t.done[0] = true;
             return SaveDayTasks(folder, "12-22-2026", t).ok();
         },
         false},
        {"the note edited", [&] { return SaveDayNote(folder, "12-22-2026", "Keys").ok(); }, false},
        {"an item in another month", [&] { return addItem("01-05-2027", "Dentist").ok(); }, false},
        {"the contact file",
         [&] {
             // The file lies in the data folder but no calendar kind is read from it, so writing
             // it must leave the calendar unchanged.
             test::writeFile(folder / "data" / "addr.vqd", std::string(1626, ' '));
             return true;
         },
         true},
        {"a month file gone", [&] { return fs::remove(MonthFilePath(folder, "01-05-2027")); },
         false},
    };
    for (const Case& c : cases) {
        // A new snapshot for each case, so the comparison sees just the one change made after it
        // and none from earlier cases.
        LocalCalendar local;
        ASSERT_TRUE(
            ReadLocalCalendar(folder, {"VEVENT", "VTODO", "VJOURNAL"}, "20261222T090000Z", local));
        ASSERT_TRUE(c.change()) << c.what;
        // Starts as the wrong answer, so a call that reports success without setting the result
        // fails the case.
        bool same = !c.same;
        EXPECT_TRUE(SameLocalCalendar(folder, local, same)) << c.what;
        EXPECT_EQ(same, c.same) << c.what;
    }
}

// An edit of one field of an event or To-Do another client made: the
// server's lines of that field are replaced by ours, every other line stays
// byte for byte, in the server's line ends; anything but one entry is sent as
// ours.
TEST(SyncLocal, AnEditReplacesOnlyTheLinesOfTheFieldsItChanged) {
    // Server text ends its lines in LF and ours in CRLF, so a carriage return in the result shows
    // that one of our lines was copied without taking over the server's line ends.
    auto calendar = [](const std::string& zones, const std::string& entry) {
        return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Phone//EN\n" + zones + entry +
               "END:VCALENDAR\n";
    };
    // LOCATION, ATTENDEE and X-PHONE never appear in our version of the event. That they are
    // missing there must not be read as a deletion.
    auto event = [&](const std::string& times, const std::string& zones = {}) {
        return calendar(zones,
                        "BEGIN:VEVENT\nUID:phone-1\n" + times +
                            "SUMMARY:Review\nLOCATION:Room 4\n"
                            "CATEGORIES:Meeting\nATTENDEE;CN=Ann:mailto:ann@example.org\n"
                            "X-PHONE:teal\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Review\n"
                            "TRIGGER:-PT15M\nEND:VALARM\nEND:VEVENT\n");
    };
    const std::string server = event("DTSTART:20261221T150000Z\nDTEND:20261221T160000Z\n");
    // Gives the Paris case its offset, +0100 in December. Ours says 09:00 in New York, which is
    // 14:00 UTC and so 15:00 in Paris; the event started at 14:00 and lasts two hours, so it must
    // become 15:00 to 17:00 Paris time. The DTSTART lines in here belong to the zone and must
    // stay.
    const std::string paris = "BEGIN:VTIMEZONE\nTZID:Europe/Paris\nBEGIN:STANDARD\n"
                              "DTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                              "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
                              "BEGIN:DAYLIGHT\nDTSTART:19700329T020000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nTZOFFSETFROM:+0100\n"
                              "TZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
    const std::string todo = calendar(
        "", "BEGIN:VTODO\nUID:phone-2\nDUE;VALUE=DATE:20261221\nSUMMARY:Buy milk\n"
            "DESCRIPTION:Semi-skimmed\nPRIORITY:1\nCATEGORIES:Errands\nSTATUS:NEEDS-ACTION\n"
            "PERCENT-COMPLETE:0\nX-PHONE:teal\nBEGIN:VALARM\nACTION:DISPLAY\n"
            "DESCRIPTION:Milk\nTRIGGER:-PT15M\nEND:VALARM\nEND:VTODO\n");
    // Ours as the mapping writes the record the server's entry gives, edited.
    auto ours = [](const std::string& props, const std::string& alarm) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:phone-1\r\n" + props +
               "X-KESTRELDAY-COMPLETE:0\r\n" + alarm + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // The DTSTAMP is the one place 20261222T090000Z occurs, and the case of a To-Do ticked done
    // expects that value as its COMPLETED time.
    auto ourTodo = [](const std::string& props) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:phone-2\r\n"
               "DTSTAMP:20261222T090000Z\r\nDUE;VALUE=DATE:20261221\r\n" +
               props + "X-KESTRELDAY-POSITION:1\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    // Ours lasts half an hour where the server's event lasts an hour, and that alone is no edit.
    // When the start moves, the server's length goes with it: ours at 17:00 to 17:30 gives 17:00
    // to 18:00. In the all-day case 21 to 23 December moved to the 28th ends on the 30th, as DTEND
    // is exclusive.
    const std::string start = "DTSTART:20261221T150000Z\r\nDTEND:20261221T153000Z\r\n";
    const std::string text = "SUMMARY:Review\r\nCATEGORIES:Meeting\r\n";
    // Rings at the start, while the server's alarm rings 15 minutes earlier. That difference is no
    // edit, so -PT15M stays until the alarm's kind changes.
    const std::string display =
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nDESCRIPTION:Review\r\nEND:VALARM\r\n";
    // Our DESCRIPTION repeats the summary as its first line, then has the server's description.
    // Changing just that first line must replace SUMMARY and leave the server's DESCRIPTION alone;
    // a text without further lines removes it.
    const std::string milk = "SUMMARY:Buy milk\r\nDESCRIPTION:Buy milk\\nSemi-skimmed\r\n";
    const struct Case {
        const char* what;
        // The zone is the one our local times are written in.
        std::string server, ours, zone;
        // Server lines that must go, lines that must appear, and text that may occur nowhere. Any
        // server line not listed in gone must survive, so a new case has to name each line it
        // replaces.
        std::vector<std::string> gone, added, absent;
    } cases[] = {
        {"nothing the record maps", server, ours(start + text, display), "UTC", {}, {}, {}},
        {"the text",
         server,
         ours(start + "SUMMARY:Review with Bob\r\nCATEGORIES:Meeting\r\n", display),
         "UTC",
         {"SUMMARY:Review\n"},
         {"SUMMARY:Review with Bob\n"},
         {}},
        {"the time, the event's length kept",
         server,
         ours("DTSTART:20261221T170000Z\r\nDTEND:20261221T173000Z\r\n" + text, display),
         "UTC",
         {"DTSTART:20261221T150000Z\n", "DTEND:20261221T160000Z\n"},
         {"DTSTART:20261221T170000Z\n", "DTEND:20261221T180000Z\n"},
         {}},
        {"the time, in the event's own zone",
         event("DTSTART;TZID=Europe/Paris:20261221T140000\n"
               "DTEND;TZID=Europe/Paris:20261221T160000\n",
               paris),
         ours("DTSTART;TZID=America/New_York:20261221T090000\r\n"
              "DTEND;TZID=America/New_York:20261221T093000\r\n" +
                  text,
              display),
         "America/New_York",
         {"DTSTART;TZID=Europe/Paris:20261221T140000\n",
          "DTEND;TZID=Europe/Paris:20261221T160000\n"},
         {"DTSTART;TZID=Europe/Paris:20261221T150000\n",
          "DTEND;TZID=Europe/Paris:20261221T170000\n"},
         {"America/New_York"}},
        {"the time, a DURATION as it is",
         event("DTSTART:20261221T150000\nDURATION:PT2H\n"),
         ours("DTSTART:20261221T170000\r\nDTEND:20261221T173000\r\n" + text, display),
         "UTC",
         {"DTSTART:20261221T150000\n"},
         {"DTSTART:20261221T170000\n"},
         {"DTEND"}},
        {"the time of a weekly event, its first date kept",
         event("DTSTART:20261221T150000Z\nDTEND:20261221T160000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO\n"),
         ours("DTSTART:20261228T170000Z\r\nDTEND:20261228T173000Z\r\n"
              "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n" +
                  text,
              display),
         "UTC",
         {"DTSTART:20261221T150000Z\n", "DTEND:20261221T160000Z\n"},
         {"DTSTART:20261221T170000Z\n", "DTEND:20261221T180000Z\n"},
         {}},
        {"the date of an all-day event of two days",
         event("DTSTART;VALUE=DATE:20261221\nDTEND;VALUE=DATE:20261223\n"),
         ours("DTSTART;VALUE=DATE:20261228\r\nDTEND;VALUE=DATE:20261229\r\n" + text, display),
         "UTC",
         {"DTSTART;VALUE=DATE:20261221\n", "DTEND;VALUE=DATE:20261223\n"},
         {"DTSTART;VALUE=DATE:20261228\n", "DTEND;VALUE=DATE:20261230\n"},
         {}},
        {"the category",
         server,
         ours(start + "SUMMARY:Review\r\nCATEGORIES:Business Item\r\n", display),
         "UTC",
         {"CATEGORIES:Meeting\n"},
         {"CATEGORIES:Business Item\n"},
         {}},
        {"the alarm, a sound now",
         server,
         ours(start + text,
              "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:PT0S\r\nX-KESTRELDAY-SOUND:bell.wav\r\n"
              "END:VALARM\r\n"),
         "UTC",
         {"ACTION:DISPLAY\n", "DESCRIPTION:Review\n", "TRIGGER:-PT15M\n"},
         {"ACTION:AUDIO\n", "X-KESTRELDAY-SOUND:bell.wav\n"},
         {}},
        {"a To-Do's slot alone",
         todo,
         ourTodo(milk + "STATUS:NEEDS-ACTION\r\n"),
         "UTC",
         {},
         {"X-KESTRELDAY-POSITION:1\n"},
         {}},
        {"a To-Do's first line, its description kept",
         todo,
         ourTodo("SUMMARY:Buy oat milk\r\nDESCRIPTION:Buy oat milk\\nSemi-skimmed\r\n"
                 "STATUS:NEEDS-ACTION\r\n"),
         "UTC",
         {"SUMMARY:Buy milk\n"},
         {"SUMMARY:Buy oat milk\n"},
         {}},
        {"a To-Do's whole text",
         todo,
         ourTodo("SUMMARY:Post the letter\r\nSTATUS:NEEDS-ACTION\r\n"),
         "UTC",
         {"SUMMARY:Buy milk\n", "DESCRIPTION:Semi-skimmed\n"},
         {"SUMMARY:Post the letter\n"},
         {}},
        {"a To-Do done",
         todo,
         ourTodo(milk + "STATUS:COMPLETED\r\n"),
         "UTC",
         {"STATUS:NEEDS-ACTION\n", "PERCENT-COMPLETE:0\n"},
         {"STATUS:COMPLETED\n", "COMPLETED:20261222T090000Z\n", "PERCENT-COMPLETE:100\n"},
         {}},
        {"a To-Do no longer done",
         calendar("", "BEGIN:VTODO\nUID:phone-2\nDUE;VALUE=DATE:20261221\nSUMMARY:Buy milk\n"
                      "PRIORITY:1\nCOMPLETED:20261221T100000Z\nX-PHONE:teal\nEND:VTODO\n"),
         ourTodo("SUMMARY:Buy milk\r\nSTATUS:NEEDS-ACTION\r\n"),
         "UTC",
         {"COMPLETED:20261221T100000Z\n"},
         {"STATUS:NEEDS-ACTION\n"},
         {}},
    };
    for (const Case& c : cases) {
        const std::string out = PatchServerEntry(c.server, c.ours, c.zone);
        EXPECT_EQ(out.find('\r'), std::string::npos) << c.what << ": the server's line ends";
        for (std::size_t at = 0, end; (end = c.server.find('\n', at)) != std::string::npos;
             at = end + 1) {
            // The line keeps its line end, so "SUMMARY:Review" isn't found in "SUMMARY:Review with
            // Bob".
            const std::string line = c.server.substr(at, end + 1 - at);
            const bool gone = std::find(c.gone.begin(), c.gone.end(), line) != c.gone.end();
            // Works both ways: a listed line still there fails, and so does an unlisted line that
            // was lost.
            EXPECT_EQ(out.find(line) == std::string::npos, gone) << c.what << ": " << line << out;
        }
        for (const std::string& line : c.added)
            EXPECT_NE(out.find(line), std::string::npos) << c.what << ": " << line << out;
        // Catches a DTEND added beside a DURATION, which iCalendar doesn't allow together, and our
        // own zone's name in an event kept in Paris time.
        for (const std::string& text : c.absent)
            EXPECT_EQ(out.find(text), std::string::npos) << c.what << ": " << text << out;
    }
    // Two events (a changed occurrence) or none, or another kind: ours as it is.
    const std::string two = server.substr(0, server.find("END:VCALENDAR")) +
                            "BEGIN:VEVENT\nUID:phone-1\nRECURRENCE-ID:20261222T150000Z\n"
                            "DTSTART:20261222T150000Z\nEND:VEVENT\nEND:VCALENDAR\n";
    // cases[1] is the edit of the event's text, picked by position, so a case inserted before it
    // changes what these three checks send. The result must equal ours to the byte, CRLFs
    // included.
    EXPECT_EQ(PatchServerEntry(two, cases[1].ours, "UTC"), cases[1].ours);
    EXPECT_EQ(PatchServerEntry("not a calendar", cases[1].ours, "UTC"), cases[1].ours);
    EXPECT_EQ(PatchServerEntry(todo, cases[1].ours, "UTC"), cases[1].ours);
}

} // namespace
