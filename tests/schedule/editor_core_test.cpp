// The editor's pure rules: the record it builds from the form, the form of a
// stored item, and the held item in \data\temp.vqd (crashes included).
#include "schedule/item_form.h"
#include "store/fields.h"
#include "store/held_item.h"
#include "store/schedule_store.h"
#include "support/faulty_storage.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;

TEST(ItemForm, TheRecordASaveBuilds) {
    ItemForm f;
    f.month = 5;
    f.day = 9;
    f.year = 1999;
    f.hour = 9;
    f.minute = 5;
    f.pm = 1;
    f.category = "Meeting";
    f.description = "Lunch\r\nwith Ann";
    f.soundFile = "/snd/a.wav";
    f.alarmOn = true;
    ScheduleItem it = BuildItem(f);
    // The record opens with the date padded to 25 characters and the time padded to 12, so the
    // first 37 characters are exactly these two fields. The time text always has seconds "00".
    EXPECT_EQ(it.encode().substr(0, 37), padField("05-09-1999", 25) + padField("9:05:00 PM", 12));
    EXPECT_EQ(it.description(), "Lunch\r\nwith Ann");
    EXPECT_EQ(it.soundFile(), "/snd/a.wav");
    EXPECT_EQ(it.Complete, "0");
    EXPECT_EQ(it.AlarmMode, "ALL");

    // Hour 12 with pm 0 is midnight and keeps its 12; it is not turned into 0.
    f.hour = 12;
    f.pm = 0;
    f.minute = 0;
    EXPECT_EQ(TimeOf(f), "12:00:00 AM");
    const char* tags[] = {"05-09-1999", "EVERYDAY", "EVERYMON", "EVERYTUE", "EVERYWED",
                          "EVERYTHU",   "EVERYFRI", "EVERYSAT", "EVERYSUN"};
    // The recurrence number is the index in this list: 0 takes the form's own date, 1 is every
    // day, 2 to 8 run from Monday to Sunday. The way back is checked from 1 on only, because a
    // dated tag gives -1 and not 0.
    for (int r = 0; r < 9; ++r) {
        f.recurrence = r;
        EXPECT_EQ(DateTagOf(f), tags[r]);
        if (r > 0) {
            EXPECT_EQ(RecurrenceOfTag(tags[r]), r);
        }
    }
    EXPECT_EQ(RecurrenceOfTag("05-09-1999"), -1);

    // With the alarm off the mode is NONE whatever the two boxes say. An alarm that is on but has
    // neither sound nor popup is stored as NONE too, so it reads back as switched off.
    const struct {
        bool on, sound, popup;
        const char* mode;
    } modes[] = {{false, true, true, "NONE"},
                 {true, true, true, "ALL"},
                 {true, true, false, "SOUND"},
                 {true, false, true, "MSG"},
                 {true, false, false, "NONE"}};
    for (const auto& m : modes)
        EXPECT_EQ(AlarmModeOf(m.on, m.sound, m.popup), m.mode);
}

TEST(ItemForm, TimeTextAndFoldedDays) {
    // From 12:00 AM to 12:59 AM the text depends on the last argument: 12:05 AM reads "Daily
    // Event" until the minute has been changed. Noon, with pm 1, is an ordinary time.
    EXPECT_EQ(AlarmTimeText(12, 0, 0), "Daily Event");
    EXPECT_EQ(AlarmTimeText(12, 5, 0), "Daily Event");
    EXPECT_EQ(AlarmTimeText(12, 5, 0, /*minuteChanged=*/true), "12:05:00 AM");
    EXPECT_EQ(AlarmTimeText(12, 0, 1), "12:00:00 PM");
    EXPECT_EQ(AlarmTimeText(9, 5, 1), "9:05:00 PM");
    // A day the month lacks folds to the 1st, not to the month's last day: February 29 stays in
    // 2000, a leap year, but becomes 1 in 1999.
    EXPECT_EQ(FoldDay(2, 29, 2000), 29);
    EXPECT_EQ(FoldDay(2, 29, 1999), 1);
    EXPECT_EQ(FoldDay(2, 30, 2000), 1);
    EXPECT_EQ(FoldDay(4, 31, 2026), 1);
    EXPECT_EQ(FoldDay(12, 31, 2026), 31);
}

TEST(ItemForm, AStoredItemAsTheEditorShowsIt) {
    ItemForm shown;
    shown.recurrence = 2; // the editor last showed "Every Monday"
    shown.playSound = shown.popup = false;

    test::ItemFields it{.tag = "05-12-1999",
                        .time = "9:05:00 PM",
                        .text = "Dentist   ",
                        .complete = "1",
                        .mode = "ALL",
                        .sound = "/snd/bell.wav"};
    ItemForm f = FormOfItem(test::MakeItem(it), "12-21-2026", shown);
    // A dated item brings its own date; the date passed in is not used here.
    EXPECT_EQ(std::tie(f.month, f.day, f.year), std::make_tuple(5, 12, 1999));
    EXPECT_EQ(std::tie(f.hour, f.minute, f.pm), std::make_tuple(9, 5, 1));
    EXPECT_EQ(f.description, "Dentist");
    EXPECT_EQ(f.recurrence, 0) << "a dated item is shown as Once";
    EXPECT_TRUE(f.alarmOn && f.playSound && f.popup && f.complete);
    EXPECT_EQ(f.soundFile, "/snd/bell.wav");
    EXPECT_EQ(f.category, "Meeting");

    // A recurring tag holds no date, so the form takes the one passed in, 12-21-2026. EVERYWED
    // becomes 4, its index in the tag list of the first test.
    it.tag = "EVERYWED";
    it.time = "12:30:00 AM";
    it.mode = "NONE";
    f = FormOfItem(test::MakeItem(it), "12-21-2026", shown);
    EXPECT_EQ(std::tie(f.month, f.day, f.year), std::make_tuple(12, 21, 2026));
    EXPECT_EQ(std::tie(f.hour, f.minute, f.pm), std::make_tuple(12, 30, 0));
    EXPECT_EQ(f.recurrence, 4);
    EXPECT_FALSE(f.alarmOn);
    // The fields still name bell.wav, yet mode NONE makes the form show no sound file.
    EXPECT_EQ(f.soundFile, "NONE");
    EXPECT_TRUE(f.playSound && f.popup) << "as for a new item once the alarm is switched on";

    it.tag = "EVERYDAY";
    it.time = "12:00:00 PM";
    it.mode = "ALL";
    f = FormOfItem(test::MakeItem(it), "12-21-2026", shown);
    EXPECT_EQ(std::tie(f.hour, f.pm, f.recurrence), std::make_tuple(12, 1, 1));
}

// Gives each test its own folder with a month file of three items, numbered from 1 in the order
// they were appended. Tests move one of them through the scratch file and then count copies by
// description.
class HeldItemFile : public ::testing::Test {
protected:
    void SetUp() override { fill(); }
    // Three items of one day, "one" .. "three".
    void fill() {
        for (const char* t : {"one", "two", "three"})
            ASSERT_TRUE(AppendItem(month, test::MakeItem({.tag = "05-12-1999",
                                                          .time = "9:00:00 AM",
                                                          .text = t,
                                                          .complete = "1",
                                                          .mode = "ALL",
                                                          .sound = "/snd/bell.wav"})));
    }
    // Counts rather than finds, so that a duplicate shows up as well as a loss.
    int copiesOf(const std::string& text) {
        int n = 0;
        for (const auto& it : ReadAllItems(month))
            n += it.description() == text;
        return n;
    }
    test::TempProgramFolder dir;
    // Must stay below dir: members are initialised in order of declaration, and this path is built
    // from dir.path().
    fs::path month = MonthFilePath(dir.path(), "05-12-1999");
};

TEST_F(HeldItemFile, TakenOutIntoTheScratchFileAndPutBackAtTheEndOfItsFile) {
    ScheduleItem taken;
    ASSERT_TRUE(TakeOutItem(dir.path(), 2, month, &taken));
    EXPECT_EQ(taken.description(), "two");
    // The scratch file is the bare encoded record, with nothing before or after it.
    EXPECT_EQ(readFile(HeldItemPath(dir.path())), taken.encode());
    EXPECT_EQ(CountItems(month), 2);
    EXPECT_EQ(copiesOf("two"), 0);

    bool back = false;
    ASSERT_TRUE(PutBackHeldItem(dir.path(), &back));
    EXPECT_TRUE(back);
    EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));
    // Putting back appends, so the item that was number 2 is now number 3, behind "three".
    EXPECT_EQ(ReadItem(month, 3).encode(), taken.encode());

    // Having nothing to put back counts as success; only the flag tells the two cases apart, and
    // it is reset from the true left by the call above.
    ASSERT_TRUE(PutBackHeldItem(dir.path(), &back)); // nothing held
    EXPECT_FALSE(back);
    EXPECT_EQ(CountItems(month), 3);

    const std::string before = readFile(month);
    // Numbers run from 1 to the item count. One outside that range is refused with the month file
    // and the scratch file untouched.
    EXPECT_FALSE(TakeOutItem(dir.path(), 4, month));
    EXPECT_FALSE(TakeOutItem(dir.path(), 0, month));
    EXPECT_EQ(readFile(month), before);
    EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));
}

TEST_F(HeldItemFile, ACrashAtAnyWriteOfTakingOutOrPuttingBackLosesNothing) {
    for (int crashAt = 1; crashAt <= 4; ++crashAt) {
        SCOPED_TRACE(crashAt);
        // The crash happens in a child process, so that the test itself survives to look at the
        // files left on disk.
        const pid_t pid = fork();
        if (pid == 0) {
            // One count spans both calls below, so a rising crashAt moves the crash from taking
            // out towards putting back.
            test::FaultyStorage dies(crashAt, test::FaultyStorage::Mode::Die);
            if (!TakeOutItem(dir.path(), 2, month)) _exit(1);
            if (!PutBackHeldItem(dir.path())) _exit(1);
            // _exit runs no destructors, so the child does not tear down the fixture whose folder
            // the parent goes on using.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // The next start puts back whatever is held.
        ASSERT_TRUE(PutBackHeldItem(dir.path()));
        EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));
        // After a crash the moved item may be there twice but never zero times. Its neighbours
        // must be there exactly once.
        EXPECT_GE(copiesOf("two"), 1);
        EXPECT_EQ(copiesOf("one"), 1);
        EXPECT_EQ(copiesOf("three"), 1);
        // A fresh file for the next round.
        fs::remove(month);
        // Works only after the old file is gone: items are appended, and leftovers would break the
        // exact counts of the next round.
        fill();
    }
}

TEST_F(HeldItemFile, APutBackThatCannotAppendKeepsTheItemHeld) {
    ASSERT_TRUE(TakeOutItem(dir.path(), 1, month));
    {
        // The fault lasts only for this block, so the put-back further down runs on working
        // storage.
        test::FaultyStorage fails(1);
        EXPECT_FALSE(PutBackHeldItem(dir.path()));
    }
    // The scratch file may go only once the append has succeeded; until then it is the only copy
    // of "one", as the next line shows.
    EXPECT_TRUE(kd::HeldItem(dir.path()).has_value());
    EXPECT_EQ(copiesOf("one"), 0);
    ASSERT_TRUE(PutBackHeldItem(dir.path()));
    EXPECT_EQ(copiesOf("one"), 1);
}
