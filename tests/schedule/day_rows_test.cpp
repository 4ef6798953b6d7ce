/*
 * Checks how the rows of a day are made from the stored bytes of the month file and the recurring
 * file: their texts, order, pictures, keys and filters. Tests encode records with MakeItem and
 * Bytes, pass them to BuildDayRows, and compare the whole list through texts or one group through
 * under. Others load from a temporary program folder and take the reported file problems, which
 * gather until they are taken. A plain second builder, EagerDayRows, is the yardstick for random
 * days, and the final tests cover how long rows keep their bytes and when two rows are equal.
 */
#include "items.h"
#include "schedule/day_rows.h"
#include "store/dates.h"
#include "store/fields.h"
#include "store/problems.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

using namespace kd;
using kd::test::Bytes;
using kd::test::MakeItem;
using kd::test::Tag;

namespace {

// One character for each row of the list: the first for Today's Events, the next 23 for 1 AM to 11
// PM.
const std::string kAllHours(24, '1');
const std::string kWed = "09-30-1998"; // a Wednesday

// Asks each row for its text and copies the result, so the strings do not depend on the rows
// afterwards.
std::vector<std::string> texts(const DayRows& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.text());
    return out;
}

// The rows between an hour label and the blank row that ends its group
// (used while `rows` lives).
std::vector<DayRow> under(const DayRows& rows, const std::string& label) {
    std::vector<DayRow> out;
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const DayRow& r) { return r.text() == label; });
    // An unknown label gives the same empty result as a group without items. Tests that expect
    // items therefore assert the size or use at(0), which throws on an empty list.
    if (it == rows.end()) return out;
    // Starts after the label itself and stops at the first blank row, so the next group is never
    // included.
    for (++it; it != rows.end() && it->kind != RowKind::Blank; ++it)
        out.push_back(*it);
    return out;
}

} // namespace

TEST(DayRowText, EveryCombinationOfTheThreeSwitches) {
    // The description has leading spaces and a second line; a row shows only the first line,
    // trimmed.
    const ScheduleItem dated =
        MakeItem({.tag = kWed, .text = "  Budget review\r\nbring the figures", .mode = "SOUND"});
    // The two-digit hour fills all five places of the time, and no alarm is set, so this row never
    // gets "[Alarm On]".
    const ScheduleItem late = MakeItem(
        {.tag = kWed, .time = "10:05:00 PM", .text = "Call home", .category = "Personal Item"});
    // The items use the alarm modes SOUND, ALL and MSG; each must give the same "[Alarm On]".
    const ScheduleItem weekly = MakeItem({.tag = "EVERYMON",
                                          .time = "10:30:00 AM",
                                          .text = "Stand-up",
                                          .category = "Work Schedule",
                                          .mode = "ALL"});
    // A complete recurring item: completeness does not change the text.
    const ScheduleItem daily = MakeItem({.tag = "EVERYDAY",
                                         .time = "9:05:00 PM",
                                         .text = "Pills",
                                         .category = "Reminder Item",
                                         .complete = "1",
                                         .mode = "MSG"});
    struct Case {
        bool cat, alarm, time;
        std::string dated, late, weekly, daily;
    };
    // All eight settings of the three switches. The gaps differ: "9:05 " is followed by two spaces
    // before "(Meeting)" and three after it, by three spaces when the category is off, and a
    // category without a time has two spaces after it.
    const Case cases[] = {
        {false, false, false, "Budget review", "Call home", "Stand-up", "Pills"},
        {true, false, false, "(Meeting)  Budget review", "(Personal Item)  Call home",
         "(Work Schedule)  Stand-up", "(Reminder Item)  Pills"},
        {false, true, false, "Budget review [Alarm On]", "Call home", "Stand-up [Alarm On]",
         "Pills [Alarm On]"},
        {false, false, true, "9:05    Budget review", "10:05   Call home",
         "10:30 AM Every MON    Stand-up", "9:05 PM Every DAY    Pills"},
        {true, true, false, "(Meeting)  Budget review [Alarm On]", "(Personal Item)  Call home",
         "(Work Schedule)  Stand-up [Alarm On]", "(Reminder Item)  Pills [Alarm On]"},
        {true, false, true, "9:05   (Meeting)   Budget review",
         "10:05  (Personal Item)   Call home", "10:30 AM Every MON   (Work Schedule)   Stand-up",
         "9:05 PM Every DAY   (Reminder Item)   Pills"},
        {false, true, true, "9:05    Budget review [Alarm On]", "10:05   Call home",
         "10:30 AM Every MON    Stand-up [Alarm On]", "9:05 PM Every DAY    Pills [Alarm On]"},
        {true, true, true, "9:05   (Meeting)   Budget review [Alarm On]",
         "10:05  (Personal Item)   Call home",
         "10:30 AM Every MON   (Work Schedule)   Stand-up [Alarm On]",
         "9:05 PM Every DAY   (Reminder Item)   Pills [Alarm On]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cat << c.alarm << c.time);
        const ShowSwitches s{c.cat, c.alarm, c.time};
        // The second argument tells whether the item is recurring, which selects the long form of
        // the time.
        EXPECT_EQ(ItemRowText(dated, false, s), c.dated);
        EXPECT_EQ(ItemRowText(late, false, s), c.late);
        EXPECT_EQ(ItemRowText(weekly, true, s), c.weekly);
        EXPECT_EQ(ItemRowText(daily, true, s), c.daily);
    }
    // A dated time is filled up to five characters, so "9:05 " and "10:05" take the same room.
    EXPECT_EQ(DatedTimeText(dated), "9:05 ");
    EXPECT_EQ(DatedTimeText(late), "10:05");
    // The seconds are dropped and the weekday comes from the tag: "10:30:00 AM" with EVERYMON
    // gives "10:30 AM Every MON ". The space at the end belongs to the text.
    EXPECT_EQ(RecurringTimeText(weekly), "10:30 AM Every MON ");
    EXPECT_EQ(RecurringTimeText(daily), "9:05 PM Every DAY ");
}

TEST(DayRows, EmptyDayAndTheShapeOfTheList) {
    // Characters 1 and 10 to 18 are set, which shows Today's Events and the hours from 9 AM to 5
    // PM.
    auto rows = BuildDayRows(kWed, "100000000111111111000000", "", "", {});
    std::vector<std::string> want = {"Recurring Items", "", "Today's Events", ""};
    // Row numbers run one ahead of the hour because row 1 is Today's Events, so 9 AM is row 10 and
    // 5 PM is row 18.
    for (int h = 9; h <= 17; ++h) {
        want.push_back(HourRowLabel(h + 1));
        want.push_back("");
    }
    EXPECT_EQ(texts(rows), want);
    // The expected list was itself made with HourRowLabel, so these literals tie it to fixed
    // texts. Each hour takes two places: 9 AM is at 4 and 12 PM, three hours later, at 10.
    EXPECT_EQ(want[4], "9:00 AM");
    EXPECT_EQ(want[10], "12:00 PM");
    EXPECT_EQ(want[want.size() - 2], "5:00 PM");
    EXPECT_EQ(rows[0].picture, RowPicture::Recurring);
    EXPECT_EQ(rows[1].picture, RowPicture::None);
    EXPECT_EQ(rows[2].kind, RowKind::TodaysEvents);
    EXPECT_EQ(rows[2].picture, RowPicture::TodaysEvents);
    EXPECT_EQ(rows[4].picture, RowPicture::Hour);
    // Headings and blank rows stand for no record, so none of them may pass for a stored item.
    for (const auto& r : rows)
        EXPECT_FALSE(NamesStoredItem(r));

    // A missing or short mask shows no hour rows; a mask of "1" only Today's Events.
    EXPECT_EQ(texts(BuildDayRows(kWed, "", "", "", {})),
              (std::vector<std::string>{"Recurring Items", ""}));
    EXPECT_EQ(texts(BuildDayRows(kWed, "1", "", "", {})),
              (std::vector<std::string>{"Recurring Items", "", "Today's Events", ""}));
    // Any character but "1" hides its row.
    auto odd = texts(BuildDayRows(kWed, "0x1 " + std::string(20, '0'), "", "", {}));
    // Only the third character is "1", and row 3 is 2:00 AM; the "x" and the space count as
    // hidden.
    EXPECT_EQ(odd, (std::vector<std::string>{"Recurring Items", "", "2:00 AM", ""}));
    // Around noon the label changes its half of the day: row 12 is still AM, row 13 is 12:00 PM.
    EXPECT_EQ(HourRowLabel(12), "11:00 AM");
    EXPECT_EQ(HourRowLabel(13), "12:00 PM");
    EXPECT_EQ(HourRowLabel(24), "11:00 PM");
}

TEST(DayRows, ItemsStandUnderTheirHourInFileOrder) {
    // The numbers beside the records are their places in the file, counted from 1, and come back
    // in the row keys.
    const std::string month = Bytes({
        MakeItem({.tag = kWed, .time = "9:30:00 AM", .text = "half past", .mode = "SOUND"}), // 1
        MakeItem({.tag = "09-29-1998",
                  .time = "9:10:00 AM",
                  .text = "yesterday",
                  .mode = "SOUND"}),                                   // 2: another date
        MakeItem({.tag = kWed, .text = "five past", .mode = "SOUND"}), // 3
        MakeItem({.tag = kWed, .time = "12:00:00 AM", .text = "all day", .mode = "SOUND"}), // 4
        MakeItem({.tag = kWed,
                  .time = "12:45:00 AM",
                  .text = "just after midnight",
                  .mode = "SOUND"}),                                                      // 5
        MakeItem({.tag = kWed, .time = "12:15:00 PM", .text = "lunch", .mode = "SOUND"}), // 6
        MakeItem({.tag = kWed, .time = "11:59:00 PM", .text = "late", .mode = "SOUND"}),  // 7
        MakeItem({.tag = kWed,
                  .time = "09:05:00 AM",
                  .text = "badly stored hour",
                  .mode = "SOUND"}), // 8: not the stored form
        MakeItem({.tag = kWed, .time = "3:00:00 XM", .text = "no half", .mode = "SOUND"}), // 9
        MakeItem({.tag = kWed, .time = "9:55:00 PM", .text = "evening", .mode = "SOUND"}), // 10
    });
    const ShowSwitches plain{false, false, false};
    auto rows = BuildDayRows(kWed, kAllHours, month, "", {kAllItems, plain});

    auto nine = under(rows, "9:00 AM");
    ASSERT_EQ(nine.size(), 2u);
    EXPECT_EQ(nine[0].text(), "half past");
    EXPECT_EQ(nine[1].text(), "five past");
    // A key is the record number, a slash and the date tag. "five past" has number 3 because the
    // record of the other date is counted although it is not shown.
    EXPECT_EQ(nine[0].key(), "1/" + Tag(kWed));
    EXPECT_EQ(nine[1].key(), "3/" + Tag(kWed));
    EXPECT_EQ(nine[0].kind, RowKind::Dated);
    EXPECT_TRUE(NamesStoredItem(nine[0]));

    // Saved the other way round, they stand the other way round: no sorting by minute.
    const std::string swapped = Bytes(
        {MakeItem({.tag = kWed, .text = "five past", .mode = "SOUND"}),
         MakeItem({.tag = kWed, .time = "9:30:00 AM", .text = "half past", .mode = "SOUND"})});
    const DayRows swappedRows = BuildDayRows(kWed, kAllHours, swapped, "", {kAllItems, plain});
    auto other = under(swappedRows, "9:00 AM");
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].text(), "five past");
    EXPECT_EQ(other[1].text(), "half past");

    // The whole hour from 12:00 AM to 12:59 AM belongs to row 1, so 12:45 AM stands here too,
    // while 12:15 PM goes to noon.
    auto events = under(rows, "Today's Events");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text(), "all day");
    EXPECT_EQ(events[1].text(), "just after midnight");
    EXPECT_EQ(under(rows, "12:00 PM").at(0).text(), "lunch");
    EXPECT_EQ(under(rows, "11:00 PM").at(0).text(), "late");
    EXPECT_EQ(under(rows, "9:00 PM").at(0).text(), "evening");
    // A time ending in "XM" must not be taken for either half of the day.
    EXPECT_TRUE(under(rows, "3:00 AM").empty());
    EXPECT_TRUE(under(rows, "3:00 PM").empty());
    int items = 0;
    for (const auto& r : rows)
        items += r.kind == RowKind::Dated;
    // Ten records, less one of another date and two with unreadable times.
    EXPECT_EQ(items, 7); // neither the other date nor the two badly stored times

    // A hidden hour hides its items; row 1 hidden hides the 12 AM items.
    std::string mask = kAllHours;
    // The string counts from 0, so index 0 is row 1, Today's Events, and index 9 is row 10, 9:00
    // AM.
    mask[0] = '0';
    mask[9] = '0';
    auto hidden = BuildDayRows(kWed, mask, month, "", {kAllItems, plain});
    for (const auto& r : hidden) {
        EXPECT_NE(r.text(), "Today's Events");
        EXPECT_NE(r.text(), "all day");
        EXPECT_NE(r.text(), "half past");
        EXPECT_NE(r.text(), "9:00 AM");
    }
    // Hiding some hours leaves the items of the others where they were.
    EXPECT_EQ(under(hidden, "12:00 PM").at(0).text(), "lunch");
}

TEST(DayRows, RecurringItemsOfTheWeekdayInFileOrder) {
    // The times are not in order, so a sort by time would be noticed: the expected order is 8 AM,
    // 7 AM, 6 PM, as saved.
    const std::string recurring = Bytes({
        MakeItem({.tag = "EVERYTHU", .time = "9:00:00 AM", .text = "thursdays", .mode = "SOUND"}),
        MakeItem({.tag = "EVERYWED", .time = "8:00:00 AM", .text = "wednesdays", .mode = "SOUND"}),
        MakeItem({.tag = "EVERYDAY", .time = "7:00:00 AM", .text = "daily", .mode = "SOUND"}),
        MakeItem({.tag = "EVERYMON", .time = "7:00:00 AM", .text = "mondays", .mode = "SOUND"}),
        MakeItem({.tag = "EVERYWED", .time = "6:00:00 PM", .text = "choir", .mode = "SOUND"}),
    });
    // An empty mask leaves the recurring section alone, as that section does not depend on the
    // mask.
    auto rows = BuildDayRows(kWed, "", "", recurring, {kAllItems, {false, false, false}});
    ASSERT_EQ(texts(rows),
              (std::vector<std::string>{"Recurring Items", "wednesdays", "daily", "choir", ""}));
    // Keys count all records of the recurring file, also those of other weekdays, so the rows have
    // numbers 2, 3 and 5.
    EXPECT_EQ(rows[1].key(), "2/" + Tag("EVERYWED"));
    EXPECT_EQ(rows[2].key(), "3/" + Tag("EVERYDAY"));
    EXPECT_EQ(rows[3].key(), "5/" + Tag("EVERYWED"));
    EXPECT_EQ(rows[1].kind, RowKind::Recurring);
    EXPECT_EQ(rows[1].picture, RowPicture::Recurring);
    // The next day is a Thursday.
    auto thu =
        texts(BuildDayRows("10-01-1998", "", "", recurring, {kAllItems, {false, false, false}}));
    EXPECT_EQ(thu, (std::vector<std::string>{"Recurring Items", "thursdays", "daily", ""}));
}

TEST(DayRows, DisplayCriteria) {
    // The three items share one hour and differ only in category and completeness, so each result
    // below comes from the criteria.
    const ScheduleItem meeting =
        MakeItem({.tag = kWed, .time = "9:00:00 AM", .text = "m", .mode = "SOUND"});
    const ScheduleItem doneMeeting = MakeItem(
        {.tag = kWed, .time = "9:00:00 AM", .text = "dm", .complete = "1", .mode = "SOUND"});
    const ScheduleItem lunch = MakeItem({.tag = kWed,
                                         .time = "9:00:00 AM",
                                         .text = "l",
                                         .category = "Lunch/Dinner Date",
                                         .mode = "SOUND"});
    struct Case {
        const char* choice;
        bool m, dm, l;
    };
    // ALL ITEMS and INCOMPLETE ITEMS are special choices; any other text is compared with the
    // item's category. A category choice lets complete items through, as doneMeeting under
    // "Meeting" shows.
    const Case cases[] = {
        {"ALL ITEMS", true, true, true},  {"INCOMPLETE ITEMS", true, false, true},
        {"Meeting", true, true, false},   {"Lunch/Dinner Date", false, false, true},
        {"Holiday", false, false, false}, {"meeting", false, false, false}, // exact names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(PassesCriteria(meeting, c.choice), c.m);
        EXPECT_EQ(PassesCriteria(doneMeeting, c.choice), c.dm);
        EXPECT_EQ(PassesCriteria(lunch, c.choice), c.l);
    }
    // In the list: complete items are hidden from INCOMPLETE ITEMS, recurring ones too.
    const std::string month = Bytes({meeting, doneMeeting, lunch});
    // One complete and one incomplete recurring item; the complete one comes first, so if it were
    // kept it would take the place of "ri" at row 1.
    const std::string rec = Bytes({MakeItem({.tag = "EVERYDAY",
                                             .time = "9:00:00 AM",
                                             .text = "rd",
                                             .complete = "1",
                                             .mode = "SOUND"}),
                                   MakeItem({.tag = "EVERYDAY",
                                             .time = "9:00:00 AM",
                                             .text = "ri",
                                             .category = "Other",
                                             .mode = "SOUND"})});
    auto rows =
        BuildDayRows(kWed, kAllHours, month, rec, {kIncompleteItems, {false, false, false}});
    auto nine = under(rows, "9:00 AM");
    ASSERT_EQ(nine.size(), 2u);
    EXPECT_EQ(nine[0].text(), "m");
    // Dated rows carry a picture for their completeness, unlike recurring rows, which have one
    // picture for all.
    EXPECT_EQ(nine[0].picture, RowPicture::Incomplete);
    EXPECT_EQ(nine[1].text(), "l");
    EXPECT_EQ(rows[1].text(), "ri");
    // The blank row comes right after "ri", so the complete item was not moved to the end either.
    EXPECT_EQ(rows[2].kind, RowKind::Blank);
    const DayRows allRows =
        BuildDayRows(kWed, kAllHours, month, rec, {kAllItems, {false, false, false}});
    auto all = under(allRows, "9:00 AM");
    EXPECT_EQ(all[1].picture, RowPicture::Complete);
}

TEST(DayRows, LoadReadsTheMonthAndRecurringFiles) {
    test::TempProgramFolder pf;
    // A record of another day goes first, so that the wanted one has number 2 and its key shows
    // that skipped records are counted.
    ASSERT_TRUE(AppendItem(
        MonthFilePath(pf.path(), kWed),
        MakeItem(
            {.tag = "09-02-1998", .time = "9:00:00 AM", .text = "other day", .mode = "SOUND"})));
    ASSERT_TRUE(
        AppendItem(MonthFilePath(pf.path(), kWed),
                   MakeItem({.tag = kWed, .time = "9:00:00 AM", .text = "ours", .mode = "SOUND"})));
    ASSERT_TRUE(AppendItem(
        RecurringFilePath(pf.path()),
        MakeItem({.tag = "EVERYWED", .time = "8:00:00 AM", .text = "weekly", .mode = "SOUND"})));
    // A partial record at the end of the month file is ignored.
    test::writeFile(MonthFilePath(pf.path(), kWed),
                    test::readFile(MonthFilePath(pf.path(), kWed)) + std::string(100, 'x'));
    auto rows = LoadDayRows(pf.path(), kWed, kAllHours, {kAllItems, {false, false, false}});
    EXPECT_EQ(rows[1].text(), "weekly");
    auto nine = under(rows, "9:00 AM");
    ASSERT_EQ(nine.size(), 1u);
    EXPECT_EQ(nine[0].key(), "2/" + Tag(kWed));
    // ...and told, as every reader of the file tells it.
    std::vector<FileProblem> told = TakeFileProblems();
    // The tail of 100 bytes is shorter than a record. It gives no row, but exactly one problem,
    // and the whole records before it are still used.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text(), MonthFilePath(pf.path(), kWed).string() +
                                  ": ends in a partial record (100 bytes); read as far as it is "
                                  "whole.");
    // Missing files count as empty, and are no problem.
    EXPECT_EQ(LoadDayRows(pf.path(), "01-01-2001", "", {}).size(), 2u);
    // Taking the problems also clears them, so anything found here could only come from the load
    // just made.
    EXPECT_TRUE(TakeFileProblems().empty());
    // A file that cannot be read shows nothing from it and is told.
    fs::remove(RecurringFilePath(pf.path()));
    // A folder in the file's place exists but cannot be read as a file, unlike a missing file,
    // which counts as empty.
    fs::create_directory(RecurringFilePath(pf.path()));
    DayFiles files;
    // DayFiles may be filled again and again. Contents of an earlier read must be cleared when the
    // new read fails, or old items would appear on the new day.
    files.recurring = "left from before";
    ReadDayFiles(pf.path(), kWed, files);
    EXPECT_TRUE(files.recurring.empty());
    told = TakeFileProblems();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, RecurringFilePath(pf.path()));
}

TEST(DayRows, HourOfTimeField) {
    struct Case {
        const char* time;
        int row;
    };
    // The row is the hour on a 24-hour clock plus 1: 1:30 PM is hour 13 and row 14, and 12:59 AM
    // is hour 0 and row 1. Row 0 means no row, so such an item is not shown. An hour with a
    // leading zero, or one outside 1 to 12, gives 0.
    const Case cases[] = {
        {"12:00:00 AM ", 1},  {"12:59:00 AM ", 1},  {"1:00:00 AM  ", 2},  {"9:05:00 AM  ", 10},
        {"11:00:00 AM ", 12}, {"12:00:00 PM ", 13}, {"1:30:00 PM  ", 14}, {"11:59:00 PM ", 24},
        {"09:05:00 AM ", 0},  {"0:05:00 AM  ", 0},  {"13:00:00 PM ", 0},  {"9:05:00     ", 0},
        {"            ", 0},  {"9:AM", 10},         {"1AM", 0},           {"12", 0},
        {"7PM", 0},           {"7 PM", 0},          {"7:P M", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HourRowOfTime(c.time), c.row) << c.time;
}

namespace {

// A row as the rows were first made: every text and key at once, from the
// decoded items.
struct EagerRow {
    RowKind kind;
    std::string text, key;
    RowPicture picture;
    // Compares all four members, so one EXPECT_EQ on two vectors covers kind, text, key and
    // picture of every row.
    friend bool operator==(const EagerRow&, const EagerRow&) = default;
    // GoogleTest uses this to print rows when a comparison fails. The brackets make spaces at the
    // ends of a text visible.
    friend std::ostream& operator<<(std::ostream& os, const EagerRow& r) {
        return os << static_cast<int>(r.kind) << " [" << r.text << "] [" << r.key << "] "
                  << static_cast<int>(r.picture);
    }
};

// Builds the list the plain way: decode each record, make its text and key at once, and go through
// the whole month again for every shown hour. Text, filter and hour come from the library's own
// functions, so what this checks by itself is which records are taken, in what order and under
// which heading.
std::vector<EagerRow> EagerDayRows(const std::string& date, const std::string& mask,
                                   const std::string& month, const std::string& recurring,
                                   const DayViewOptions& o) {
    constexpr std::size_t R = ScheduleItem::kSize;
    std::vector<EagerRow> rows{{RowKind::Header, "Recurring Items", "", RowPicture::Recurring}};
    std::string weekday;
    // The weekday is the three letters after "EVERY", "WED" for a Wednesday. A date that cannot be
    // parsed leaves it empty, and then only EVERYDAY items fall on the day.
    if (auto d = ParseDateKey(date)) weekday = WeekdayTag(weekdayNumber(*d)).substr(5, 3);
    // n counts from 1 as the keys do, and the condition leaves out a partial record at the end.
    for (std::size_t n = 1; n * R <= recurring.size(); ++n) {
        const ScheduleItem it = ScheduleItem::decode(recurring.substr((n - 1) * R, R));
        // EVERYDAY is compared after trimming, while a weekday is compared at its fixed place in
        // the tag.
        const bool falls = trim(it.DateTag) == "EVERYDAY" ||
                           (!weekday.empty() && it.DateTag.substr(5, 3) == weekday);
        if (falls && PassesCriteria(it, o.criteria))
            rows.push_back({RowKind::Recurring, ItemRowText(it, true, o.show),
                            MakeItemKey(static_cast<int>(n), it), RowPicture::Recurring});
    }
    rows.push_back({RowKind::Blank, "", "", RowPicture::None});
    for (int k = 1; k <= 24; ++k) {
        // A hidden hour adds nothing at all: no heading, no items and no blank row.
        if (!HourShown(mask, k)) continue;
        rows.push_back({k == 1 ? RowKind::TodaysEvents : RowKind::Hour, HourRowLabel(k), "",
                        k == 1 ? RowPicture::TodaysEvents : RowPicture::Hour});
        for (std::size_t n = 1; n * R <= month.size(); ++n) {
            const ScheduleItem it = ScheduleItem::decode(month.substr((n - 1) * R, R));
            // HourRowOfTime gives one row for a time, so a record can appear under one hour at
            // most, and a record with row 0 under none.
            if (trimRight(it.DateTag) != date || HourRowOfTime(it.Time) != k ||
                !PassesCriteria(it, o.criteria))
                continue;
            rows.push_back({RowKind::Dated, ItemRowText(it, false, o.show),
                            MakeItemKey(static_cast<int>(n), it),
                            it.Complete == "1" ? RowPicture::Complete : RowPicture::Incomplete});
        }
        rows.push_back({RowKind::Blank, "", "", RowPicture::None});
    }
    return rows;
}

// Calls text() and key() on each row, which makes the texts that BuildDayRows left for later, in
// the form EagerRow can compare.
std::vector<EagerRow> Eager(const DayRows& rows) {
    std::vector<EagerRow> out;
    for (const DayRow& r : rows)
        out.push_back({r.kind, r.text(), r.key(), r.picture});
    return out;
}

// Records of a random day: mostly the day's and the week's, with the odd
// field a stored file may hold.
struct RandomDay {
    // A given seed repeats its day on every run, so the seed in a failure's trace is enough to get
    // it back. Each draw moves the generator on; an added or moved draw changes everything after
    // it.
    std::mt19937 rng;
    explicit RandomDay(unsigned seed) : rng(seed) {}
    // Gives 0 to n-1; n must be above 0, as the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    std::string pick(std::initializer_list<const char*> options) {
        return *(options.begin() + below(static_cast<int>(options.size())));
    }
    // Up to 39 characters, with brackets, line ends, zero bytes and a byte above 127 among them,
    // as these could upset the search for the end of the first line.
    std::string text() {
        static const char kChars[] = "ab Z9:()[]\r\n\t\0\xE9-";
        std::string s(static_cast<std::size_t>(below(40)), ' ');
        for (char& c : s)
            c = kChars[below(sizeof kChars - 1)];
        return s;
    }
    std::string record(const std::string& tag) {
        ScheduleItem it;
        it.DateTag = tag;
        // Seven in eight times are well formed; the others are ones that may belong to no hour.
        it.Time = below(8) ? TimeText(below(24), below(60))
                           : pick({"", "9:", "09:05:00 AM", "12:30:00 XM", "13:00:00 PM"});
        it.Description = text();
        it.SoundFile = pick({"NONE", "ding.wav"});
        it.Category = pick({"Meeting", "Other", "", " Meeting", "Personal Item"});
        it.Complete = pick({"0", "1", "", "x"});
        it.AlarmMode = pick({"NONE", "ALL", "MSG", "SOUND", "", "NONEX"});
        std::string rec = it.encode();
        // In about one record of ten a zero byte lands anywhere in its 392 bytes, so any field can
        // be hit, the tag and the time included.
        if (below(10) == 0) rec[static_cast<std::size_t>(below(392))] = '\0';
        return rec;
    }
};

} // namespace

// The rows made on demand say exactly what rows made at once from the decoded
// items say, in the same order, over random days and every display choice.
TEST(DayRows, TextsMadeOnDemandAreTheEagerTexts) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        RandomDay r(seed);
        // Five days in six are the usual Wednesday. The others are another date, an empty one or
        // an impossible one, for which no weekday can be found.
        const std::string date = r.below(6) ? kWed : r.pick({"09-29-1998", "", "99-99-1998"});
        std::string month, recurring;
        for (int i = r.below(60); i > 0; --i)
            month += r.record(r.below(3) ? kWed : r.pick({"09-29-1998", "09-30-19", "EVERYWED"}));
        for (int i = r.below(20); i > 0; --i)
            recurring += r.record(r.pick({"EVERYDAY", "EVERYWED", "EVERYTHU", " EVERYDAY", ""}));
        // In one day of four up to 390 bytes follow the last record, always less than a whole one.
        if (r.below(4) == 0) month += std::string(static_cast<std::size_t>(r.below(391)), 'x');
        std::string mask(24, '0');
        for (char& c : mask)
            c = r.below(3) ? '1' : r.pick({"0", "x"})[0];
        // One mask in five is cut to 0 to 23 characters; the hours past its end must count as
        // hidden.
        mask.resize(static_cast<std::size_t>(r.below(5) ? 24 : r.below(24)));
        DayViewOptions o;
        o.criteria = r.pick({kAllItems, kIncompleteItems, "Meeting", "Other", ""});
        o.show = {r.below(2) == 0, r.below(2) == 0, r.below(2) == 0};
        // Cuts the month back to whole records, for example 1000 bytes to 784. BuildDayRows gets
        // the uncut month and must come to the same rows.
        const std::string whole = month.substr(0, month.size() / 392 * 392);
        EXPECT_EQ(Eager(BuildDayRows(date, mask, month, recurring, o)),
                  EagerDayRows(date, mask, whole, recurring, o));
    }
}

// Rows keep the bytes they were built from: reading the files again, while
// older rows are still held, leaves what those rows say.
TEST(DayRows, RowsKeepTheirBytesWhileTheFilesAreReadAgain) {
    test::TempProgramFolder pf;
    const fs::path month = MonthFilePath(pf.path(), kWed);
    // Replaces the file with a single record, so each read finds one item whose text tells which
    // read it came from.
    const auto write = [&](const std::string& text) {
        test::writeFile(month, MakeItem({.tag = kWed, .text = text}).encode());
    };
    const auto item = [](const DayRows& rows) {
        for (const DayRow& r : rows)
            if (r.kind == RowKind::Dated) return r;
        return DayRow{};
    };
    const auto nine = [&](const DayRows& rows) { return item(rows).text(); };
    const DayViewOptions plain{kAllItems, {false, false, false}};
    // All reads go through the same room. If it filled one buffer again each time, the older rows
    // would change their text.
    DayFilesRoom room;
    write("first");
    // Held by pointer so that these rows can be destroyed in the middle of the test.
    auto first =
        std::make_unique<DayRows>(BuildDayRows(kWed, kAllHours, room.read(pf.path(), kWed), plain));
    write("second");
    const DayRows second = BuildDayRows(kWed, kAllHours, room.read(pf.path(), kWed), plain);
    write("third");
    const DayRows third = BuildDayRows(kWed, kAllHours, room.read(pf.path(), kWed), plain);
    ASSERT_EQ(nine(*first), "first");
    EXPECT_EQ(nine(second), "second");
    EXPECT_EQ(nine(third), "third");
    // A copy keeps them too, after its original is gone; a set no rows keep is read into again.
    const DayRows copy = *first;
    // From here on only the copy holds the bytes of the first read, so the fourth read must not
    // write over them.
    first.reset();
    write("fourth");
    const DayRows fourth = BuildDayRows(kWed, kAllHours, room.read(pf.path(), kWed), plain);
    EXPECT_EQ(nine(copy), "first");
    EXPECT_EQ(nine(second), "second");
    EXPECT_EQ(nine(third), "third");
    EXPECT_EQ(nine(fourth), "fourth");
    // The key is made from the kept bytes as well, so it must also outlive the original rows.
    EXPECT_EQ(item(copy).key(), "1/" + Tag(kWed));
}

// Two rows are equal when they say the same: the same kind, picture, text
// and key, whatever else their records hold.
TEST(DayRows, RowsCompareByWhatTheySay) {
    const ScheduleItem item = MakeItem({.tag = kWed, .text = "Dentist"});
    // The sound file appears in no row text, picture or key, so changing it must not make the rows
    // differ.
    ScheduleItem otherSound = item;
    otherSound.SoundFile = "ding.wav";
    ScheduleItem otherText = item;
    otherText.Description = "Dentist at two";
    ScheduleItem done = item;
    done.Complete = "1";
    // The switches stand in the order category, alarm, time.
    const ShowSwitches all{true, true, true}, noAlarms{true, false, true};
    // Each call encodes and builds anew, so equal results cannot come from sharing the same bytes.
    const auto rows = [](const ScheduleItem& it, ShowSwitches show) {
        return BuildDayRows(kWed, kAllHours, Bytes({it}), "", {kAllItems, show});
    };
    EXPECT_EQ(rows(item, all), rows(item, all));
    EXPECT_EQ(rows(item, all), rows(otherSound, all));
    EXPECT_EQ(rows(item, all), rows(item, noAlarms)); // no alarm to show either way
    EXPECT_NE(rows(item, all), rows(otherText, all));
    EXPECT_NE(rows(item, all), rows(done, all)); // the picture differs
    // With the category switched off the text loses "(Meeting)", so the same record gives a
    // different row.
    EXPECT_NE(rows(item, all), rows(item, {false, true, true}));
    // The same text under another record number is another row.
    EXPECT_NE(rows(item, all),
              BuildDayRows(kWed, kAllHours,
                           Bytes({MakeItem({.tag = "09-29-1998", .text = "Dentist"}), item}), "",
                           {kAllItems, all}));
}
