/*
 * Checks the 392-byte schedule record, the keys and file paths derived from its date tag, the rule
 * for which items fall on a date, and the append, read, delete and rewrite of records. Dated items
 * go into one file per month and weekday items into a single recurring file; a lookup by date
 * joins the two. Record numbers start at 1 and are positions in a file, so a delete renumbers what
 * follows. Layouts are compared with literal offsets, so a change of format shows even where
 * encode and decode still agree.
 */
#include "store/schedule_store.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;

TEST(ScheduleItemLayout, FieldsSitAtTheirOffsetsSpaceFilled) {
    ScheduleItem it = test::MakeItem({.tag = "05-12-1999",
                                      .time = "9:05:00 PM",
                                      .text = std::string(300, 'x'),
                                      .category = "To-Do Item",
                                      .mode = "SOUND"});
    it.SoundFile = "/snd/a.wav";
    it.Complete = "1";
    const std::string r = it.encode();
    // The fields lie back to back: 25 + 12 + 225 + 100 + 24 + 1 + 5 = 392.
    ASSERT_EQ(r.size(), 392u);
    EXPECT_EQ(r.substr(0, 25), "05-12-1999" + std::string(15, ' '));
    EXPECT_EQ(r.substr(25, 12), "9:05:00 PM  ");
    EXPECT_EQ(r.substr(37, 225), std::string(225, 'x')); // 300 characters stored as 225
    EXPECT_EQ(r.substr(262, 100), "/snd/a.wav" + std::string(90, ' '));
    EXPECT_EQ(r.substr(362, 24), "To-Do Item" + std::string(14, ' '));
    EXPECT_EQ(r.substr(386, 1), "1");
    EXPECT_EQ(r.substr(387, 5), "SOUND");
    // The longest time, 11 characters, still leaves one space in its 12-byte field.
    EXPECT_EQ(test::MakeItem({.tag = "x",
                              .time = "10:05:00 PM",
                              .text = "y",
                              .category = "To-Do Item",
                              .mode = "SOUND"})
                  .encode()
                  .substr(25, 12),
              "10:05:00 PM ");
    // Encoding a decoded record must give back the same bytes, although the accessors return text
    // without its padding: dateTag() gives 10 characters out of a field of 25.
    ScheduleItem back = ScheduleItem::decode(r);
    EXPECT_EQ(back.encode(), r);
    EXPECT_EQ(back.dateTag(), "05-12-1999");
    EXPECT_TRUE(back.isComplete());
    EXPECT_EQ(back.alarmMode(), "SOUND");
}

TEST(ScheduleStorePaths, MonthFilesKeysAndRecurringFile) {
    const fs::path root = "/pf";
    // The file name takes the month and the four-digit year and drops the day: 02-29-2000 gives
    // 022000.
    EXPECT_EQ(MonthFilePath(root, "02-29-2000"), fs::path("/pf/data/dsch022000.vqd"));
    EXPECT_EQ(MonthFilePath(root, "05-12-1999"), fs::path("/pf/data/dsch051999.vqd"));

    // A key is the record number, a slash and the 25-byte tag field, here 8 characters and 17
    // spaces.
    const std::string mon = "12/EVERYMON" + std::string(17, ' ');
    EXPECT_EQ(KeyFilePath(root, mon), fs::path("/pf/data/dschEVERYDAY.vqd"));
    EXPECT_EQ(KeyRecordNumber(mon), "12");
    EXPECT_EQ(KeyRecordValue(mon), 12);

    ScheduleItem wed = test::MakeItem({.tag = "EVERYWED",
                                       .time = "9:05:00 PM",
                                       .text = "x",
                                       .category = "To-Do Item",
                                       .mode = "SOUND"});
    // A bare tag field, with no number and slash before it, finds its file too.
    EXPECT_EQ(KeyFilePath(root, wed.encode().substr(0, 25)), fs::path("/pf/data/dschEVERYDAY.vqd"));
    const std::string dated = MakeItemKey(3, test::MakeItem({.tag = "05-12-1999",
                                                             .time = "9:05:00 PM",
                                                             .text = "x",
                                                             .category = "To-Do Item",
                                                             .mode = "SOUND"}));
    EXPECT_EQ(dated, "3/05-12-1999" + std::string(15, ' '));
    EXPECT_EQ(KeyFilePath(root, dated), fs::path("/pf/data/dsch051999.vqd"));
    EXPECT_EQ(KeyRecordValue(" 7/05-12-1999" + std::string(15, ' ')),
              7); // reminder keys carry a space

    // An empty key names no file and gives record 0, the number that DeleteItemRecord turns down
    // as ZeroRecord.
    EXPECT_EQ(KeyFilePath(root, ""), fs::path());
    EXPECT_EQ(KeyRecordNumber(""), "0");
    EXPECT_EQ(KeyRecordValue(""), 0);
}

TEST(ScheduleStoreRules, WhichItemsFallOnADate) {
    // This date is a Wednesday, so EVERYWED falls on it and EVERYTUE does not. Tags match by case,
    // and a bare EVERY is not taken for EVERYDAY.
    const Date wed{1998, 9, 30};
    struct Case {
        const char* tag;
        bool falls;
    } cases[] = {
        {"09-30-1998", true}, {"09-29-1998", false}, {"EVERYDAY", true}, {"EVERYWED", true},
        {"EVERYTUE", false},  {"everywed", false},   {"", false},        {"EVERY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemFallsOn(c.tag, wed), c.falls) << c.tag;
    // Weekdays count from 1 for Sunday.
    EXPECT_EQ(WeekdayTag(1), "EVERYSUN");
}

TEST(ScheduleStoreFiles, AppendReadDeleteAndItemsOnDate) {
    test::TempProgramFolder dir;
    const fs::path month = MonthFilePath(dir.path(), "09-30-1998");
    ASSERT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-30-1998",
                                                  .time = "9:05:00 PM",
                                                  .text = "one",
                                                  .category = "To-Do Item",
                                                  .mode = "SOUND"})));
    ASSERT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-29-1998",
                                                  .time = "9:05:00 PM",
                                                  .text = "other day",
                                                  .category = "To-Do Item",
                                                  .mode = "SOUND"})));
    ASSERT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-30-1998",
                                                  .time = "9:05:00 PM",
                                                  .text = "three",
                                                  .category = "To-Do Item",
                                                  .mode = "SOUND"})));
    // This Thursday record must be left out of the lookup below, and it makes the Wednesday one
    // number 2 of its file.
    ASSERT_TRUE(AppendItem(RecurringFilePath(dir.path()), test::MakeItem({.tag = "EVERYTHU",
                                                                          .time = "9:05:00 PM",
                                                                          .text = "thursdays",
                                                                          .category = "To-Do Item",
                                                                          .mode = "SOUND"})));
    ASSERT_TRUE(AppendItem(RecurringFilePath(dir.path()), test::MakeItem({.tag = "EVERYWED",
                                                                          .time = "9:05:00 PM",
                                                                          .text = "wednesdays",
                                                                          .category = "To-Do Item",
                                                                          .mode = "SOUND"})));
    EXPECT_EQ(CountItems(month), 3);

    auto on = ItemsOnDate(dir.path(), {1998, 9, 30});
    // Three of the five records match: 1 and 3 of the month file, then 2 of the recurring file. A
    // recordNumber counts within the item's own file, so it is of use only together with the
    // recurring flag that tells which file that is.
    ASSERT_EQ(on.size(), 3u);
    EXPECT_EQ(on[0].recordNumber, 1);
    EXPECT_EQ(on[1].recordNumber, 3);
    EXPECT_TRUE(on[2].recurring);
    EXPECT_EQ(on[2].recordNumber, 2);
    EXPECT_EQ(on[2].item.description(), "wednesdays");

    const std::string whole = readFile(month);
    // Record 0 has a result of its own, apart from Failed, and the file must not change by a byte.
    EXPECT_EQ(DeleteItemRecord(dir.path(), 0, month), DeleteResult::ZeroRecord);
    EXPECT_EQ(readFile(month), whole);

    ASSERT_EQ(DeleteItemRecord(dir.path(), 2, month), DeleteResult::Deleted);
    EXPECT_EQ(CountItems(month), 2);
    EXPECT_EQ(ReadItem(month, 1).description(), "one");
    // The old record 3 has moved down to 2, so a number or key kept from before a delete may now
    // name another item or none.
    EXPECT_EQ(ReadItem(month, 2).description(), "three");
    // The delete works through this scratch path in the program folder and must leave nothing
    // there once it succeeds.
    EXPECT_FALSE(fs::exists(dir.path() / "tempxxx1"));

    // Marking an item complete means reading the whole record, changing one field and writing it
    // back under the same number; its neighbour must stay as it was.
    ScheduleItem done = ReadItem(month, 2);
    done.Complete = "1";
    ASSERT_TRUE(WriteItem(month, 2, done));
    EXPECT_TRUE(ReadItem(month, 2).isComplete());
    EXPECT_EQ(ReadItem(month, 1).description(), "one");
}
