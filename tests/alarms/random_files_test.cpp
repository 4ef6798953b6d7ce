// Every reader of the data and settings files meets files of random bytes:
// wholly random, random records with plausible fields, and cut-off tails. The
// test passes when nothing crashes (the sanitisers watch every access) and
// the readers' results stay within their documented shapes.
#include "alarm_fixtures.h"
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "alarms/reminder_item.h"
#include "schedule/day_rows.h"
#include "schedule/item_form.h"
#include "store/bar_settings.h"
#include "store/fields.h"
#include "store/global_config.h"
#include "store/held_item.h"
#include "store/hours_mask.h"
#include "store/schedule_settings.h"
#include "store/tasks_notes.h"
#include "support/random_bytes.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd;
using namespace std::string_view_literals;
using namespace kd::test;

namespace {

// Makes the contents of the test files from a seed, so a failing run can be repeated with the same
// bytes.
struct Bytes : RandomBytes {
    using RandomBytes::RandomBytes;
    // Draws from the characters of dates, times and day words, to get past a reader's first checks
    // more often than random bytes would. The sv suffix keeps the zero byte inside the alphabet;
    // as a plain C string it would end there.
    std::string plausible(std::size_t n) {
        return RandomBytes::plausible(n, "0123456789-:/ AMPEVRYDAYMONTUESUN\r\n\0\xFF"sv);
    }
    // A 392-byte record: random, or fields drawn from the values readers test for.
    std::string scheduleRecord() {
        // About a third of the records are noise in every field; the others mix real values with
        // near misses, field by field.
        if (below(3) == 0) return random(ScheduleItem::kSize);
        ScheduleItem it;
        // Besides true tags there are a weekday that does not exist, a bare EVERY, a date one
        // character short and a date of the right shape that no calendar has.
        it.DateTag = below(2) ? pick({"12-21-2026", "EVERYDAY", "EVERYMON", "EVERYXYZ", "", "EVERY",
                                      "12-21-202", "99-99-9999"})
                              : plausible(25);
        // Times with missing parts, numbers out of range and an unknown half of the day stand
        // beside good ones, as the readers have to split and convert them.
        it.Time = below(2) ? pick({"9:05:00 AM", "12:00:00 AM", "9:", "", ":", "99:99:99 PM", "1:0",
                                   "10:00:00 XM"})
                           : plausible(12);
        it.Description = below(2) ? plausible(225) : random(225);
        it.SoundFile = below(2) ? "NONE" : random(100);
        it.Category = below(2) ? "Meeting" : random(24);
        it.Complete = below(2) ? pick({"0", "1", ""}) : random(1);
        it.AlarmMode = below(2) ? pick({"ALL", "MSG", "SOUND", "NONE", ""}) : random(5);
        return it.encode();
    }
    std::string file(std::size_t recordSize, bool schedule) {
        std::string out;
        // Between none and four whole records, so an empty file is among the cases.
        const int records = below(5);
        for (int i = 0; i < records; ++i)
            out += schedule ? scheduleRecord() : random(recordSize);
        // The tail is always shorter than one record, like a write that was cut off.
        if (below(2)) out += random(static_cast<std::size_t>(below(static_cast<int>(recordSize))));
        return out;
    }
};

const std::string kToday = "12-21-2026";

} // namespace

TEST(RandomFiles, NoReaderCrashes) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Names the seed in each failure message; running that seed alone gives the same files
        // again.
        SCOPED_TRACE(seed);
        Bytes b(seed);
        // A new program folder for each seed, so nothing written in one round is read in the next.
        AlarmFolder f;
        const fs::path& p = f.dir.path();

        writeFile(f.month(), b.file(ScheduleItem::kSize, true));
        writeFile(f.recurring(), b.file(ScheduleItem::kSize, true));
        writeFile(TaskFilePath(p, kToday), b.file(TaskRecord::kSize, false));
        writeFile(NoteFilePath(p, kToday), b.file(NoteRecord::kSize, false));
        writeFile(HoursFilePath(p), b.file(ScheduleItem::kSize, false));
        // The settings files get any length from zero to just below the bound, not only that of a
        // whole record.
        writeFile(ScheduleSettingsPath(p), b.random(static_cast<std::size_t>(b.below(80))));
        writeFile(ScheduleLookPath(p), b.random(static_cast<std::size_t>(b.below(400))));
        writeFile(BarSettingsPath(p), b.random(static_cast<std::size_t>(b.below(60))));
        writeFile(GlobalConfigPath(p), b.random(static_cast<std::size_t>(b.below(250))));

        // The day view, with a stored and a random hours mask and date.
        const std::string mask = ReadHoursMask(p);
        // The day is asked for by a real key, by ten characters that only resemble a date, and by
        // an empty key.
        for (const std::string& key : {kToday, b.plausible(10), std::string()}) {
            DayViewOptions o;
            o.criteria = b.below(2) ? kAllItems : kIncompleteItems;
            // About half the time the stored mask gives way to 30 random bytes, so the rows also
            // meet a mask that did not come through its reader.
            for (const DayRow& row : LoadDayRows(p, key, b.below(2) ? mask : b.random(30), o)) {
                (void)NamesStoredItem(row);
                (void)row.text();
                (void)KeyFilePath(p, row.key());
            }
        }
        for (const std::string& rec : {b.scheduleRecord(), b.random(ScheduleItem::kSize)}) {
            // The decoded item goes the way of an edit: into row texts and an hour row, into the
            // form, and from the form back into a record.
            const ScheduleItem it = ScheduleItem::decode(rec);
            (void)ItemRowText(it, true, {});
            (void)ItemRowText(it, false, {});
            (void)HourRowOfTime(it.Time);
            (void)FormOfItem(it, b.below(2) ? kToday : b.plausible(10), ItemForm{});
            (void)BuildItem(FormOfItem(it, kToday, ItemForm{})).encode();
        }

        // The To-Do list, the note and the hours written back over what was read.
        const DayTasks tasks = LoadDayTasks(p, kToday);
        (void)LoadDayNote(p, kToday);
        (void)SaveDayTasks(p, kToday, tasks);
        (void)SaveDayNote(p, kToday, b.random(600));
        (void)WriteHoursMask(p, mask);

        // The window's settings.
        const ScheduleSettings s = ReadScheduleSettings(p);
        // Whatever the settings file holds, the text size stays from 4 to 48 and the divisor is at
        // least 2, so a width can be divided by it without a check for zero.
        EXPECT_GE(s.textSize(), 4);
        EXPECT_LE(s.textSize(), 48);
        EXPECT_GE(s.widthDivisor(), 2);
        const ScheduleLookRecord look = ReadScheduleLookOrEmpty(p);
        (void)look.fontName();
        (void)PlainStationeryName(look.stationeryName());
        (void)StationeryPath(p, look.stationeryName());
        (void)WriteLookFont(p, "Arial", look);
        (void)ReadBarSettings(p);
        (void)ReadGlobalConfig(p);

        // Today's alarm list, every due slot and every reminder it can open.
        BuildAlarmList(f.state);
        EXPECT_GE(f.state.AlarmSlotCount, AppState::kAlarmSlotsAtLeast);
        // The count and the slots themselves have to agree, or a loop running to the count would
        // read past the end. The lower bound holds for an empty list too.
        EXPECT_EQ(static_cast<std::size_t>(f.state.AlarmSlotCount), f.state.AlarmSlots.size());
        for (const std::string& slot : f.state.AlarmSlots)
            (void)SlotTime(slot);
        // Steps through the day in 288 ticks of five minutes; m = 545, for example, is 9:05, one
        // of the times the records are drawn from.
        for (int m = 0; m < 1440; m += 5) {
            AlarmTick t = PlanAlarmClockTick(f.state, {{2026, 12, 21}, m / 60, m % 60, 0});
            for (const DueAlarm& a : t.alarms)
                if (a.message) (void)LocateReminderItem(p, a.reminder);
        }
        // Counted once before the loop: should the actions below shorten the list, later numbers
        // ask for records past its end, which the reader has to bear as well.
        const int listed = CountItems(f.list());
        for (int n = 1; n <= listed; ++n) {
            ReminderData d = ReminderDataOf(ReadItem(f.list(), n));
            (void)LocateReminderItem(p, d);
            // About one reminder in four gets a random key of up to 39 bytes, so the actions also
            // meet a key that names no month file.
            if (b.below(4) == 0) d.key = b.random(static_cast<std::size_t>(b.below(40)));
            switch (b.below(3)) {
            case 0: (void)CompleteReminderItem(f.state, d, "done"); break;
            case 1: (void)DeleteReminderItem(f.state, d); break;
            default: {
                int record = 0;
                (void)RewriteForReschedule(f.state, d, "later", &record);
            }
            }
        }

        // A held item left by a crash, put back at the start.
        writeFile(HeldItemPath(p), b.file(ScheduleItem::kSize, true));
        (void)HeldItem(p);
        (void)PutBackHeldItem(p);
    }
}
