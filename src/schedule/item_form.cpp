/*
 * Converts between a stored ScheduleItem, whose fields are text, and the plain values of an
 * ItemForm. BuildItem goes from form to record through DateTagOf, TimeOf and AlarmModeOf, and
 * FormOfItem goes back by parsing the same texts. Both directions of a recurring tag rest on the
 * one table in RecurrenceChoices, so its order and its wording affect what is stored and how it is
 * read again.
 */
#include "item_form.h"

#include "store/ansi.h"
#include "store/dates.h"
#include "store/fields.h"

#include <algorithm>
#include <cstdio>

namespace kd {

const std::array<std::string, 9>& RecurrenceChoices() {
    // Each entry after the first begins with "Every " (six characters), so substr(6, 3) yields the
    // letters used in tags: "Mon" from "Every Monday", "Day" from "Every Day".
    static const std::array<std::string, 9> kChoices = {
        "Once",           "Every Day",    "Every Monday",   "Every Tuesday", "Every Wednesday",
        "Every Thursday", "Every Friday", "Every Saturday", "Every Sunday"};
    return kChoices;
}

int RecurrenceOfTag(std::string_view tag) {
    if (tag.size() < 5 || ansi::upper(tag.substr(0, 5)) != "EVERY") return -1;
    // The prefix test has ensured at least five characters, so there are three to take. "EVERYMON"
    // gives "MON", which matches entry 2; these letters are compared in the case they have.
    const std::string last = std::string(tag.substr(tag.size() >= 3 ? tag.size() - 3 : 0));
    const auto& c = RecurrenceChoices();
    for (std::size_t i = 1; i < c.size(); ++i)
        if (ansi::upper(c[i].substr(6, 3)) == last) return static_cast<int>(i);
    return -1;
}

std::string DateTagOf(const ItemForm& f) {
    // Index 0 and any index outside the table give a dated tag, so the lookup below cannot run
    // past the array. Month 3, day 7, year 1999 become "03-07-1999"; the remainders bound the
    // digits so that the text fits the buffer.
    if (f.recurrence <= 0 || f.recurrence >= static_cast<int>(RecurrenceChoices().size())) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%d", f.month % 100, f.day % 100, f.year % 10000);
        return buf;
    }
    return "EVERY" +
           ansi::upper(RecurrenceChoices()[static_cast<std::size_t>(f.recurrence)].substr(6, 3));
}

std::string TimeOf(const ItemForm& f) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%02d:00 %s", f.hour % 100, f.minute % 100,
                  f.pm ? "PM" : "AM");
    return buf;
}

std::string AlarmModeOf(bool alarmOn, bool playSound, bool popup) {
    if (!alarmOn) return "NONE";
    if (playSound && popup) return "ALL";
    if (playSound) return "SOUND";
    if (popup) return "MSG";
    return "NONE";
}

ScheduleItem BuildItem(const ItemForm& f) {
    ScheduleItem it;
    it.DateTag = DateTagOf(f);
    it.Time = TimeOf(f);
    it.Description = f.description;
    it.SoundFile = f.soundFile;
    it.Category = f.category;
    it.Complete = f.complete ? "1" : "0";
    it.AlarmMode = AlarmModeOf(f.alarmOn, f.playSound, f.popup);
    return it;
}

std::string AlarmTimeText(int hour, int minute, int pm, bool minuteChanged) {
    // The minute is not tested here: 12:05 AM also reads "Daily Event" until minuteChanged is
    // true, and then "12:05:00 AM".
    if (hour == 12 && pm == 0 && !minuteChanged) return "Daily Event";
    ItemForm f;
    f.hour = hour;
    f.minute = minute;
    f.pm = pm;
    return TimeOf(f);
}

int FoldDay(int month, int day, int year) {
    // Every month has 28 days, so the calendar is asked only about later ones: 30 February becomes
    // 1, 29 February 2000 stays 29.
    if (day <= 28 || isValidDate({year, month, day})) return day;
    return 1;
}

ItemForm FormOfItem(const ScheduleItem& item, std::string_view selectedDate,
                    const ItemForm& current) {
    // Starting from the current form keeps its date when neither text below parses, and its
    // recurrence when a recurring tag names no known choice.
    ItemForm f = current;
    const std::string tag = trim(item.DateTag);
    const bool recurring = tag.size() >= 5 && ansi::upper(tag.substr(0, 5)) == "EVERY";
    std::optional<Date> d = ParseDateKey(recurring ? selectedDate : std::string_view(tag));
    if (!d) d = ParseDateKey(selectedDate);
    if (d) {
        f.month = d->month;
        f.day = d->day;
        f.year = std::clamp(d->year, kYearFirst, kYearLast);
    }

    const std::string time = trimRight(item.Time);
    f.pm = time.size() >= 2 && time.substr(time.size() - 2) == "PM" ? 1 : 0;
    if (const auto hm = ParseTimeText(time)) {
        // Brings a 24-hour value to 1..12: 0 and 12 give 12, 15 gives 3. AM or PM was already
        // taken from the end of the text.
        f.hour = hm->first % 12 == 0 ? 12 : hm->first % 12;
        f.minute = hm->second;
    } else {
        f.hour = 12;
        f.minute = 0;
    }

    f.description = trimRight(item.Description);
    if (recurring) {
        if (const int r = RecurrenceOfTag(tag); r > 0) f.recurrence = r;
    } else {
        // Shown as stored: leaving an earlier recurring choice here would
        // turn a dated item into a recurring one on the next save.
        f.recurrence = 0;
    }

    // The choices as stored, so saving an unchanged item keeps its alarm.
    const std::string mode = trimRight(item.AlarmMode);
    f.alarmOn = mode != "NONE";
    // With the alarm off the stored sound name is not carried over, so BuildItem writes "NONE" for
    // it.
    f.soundFile = f.alarmOn ? trimRight(item.SoundFile) : "NONE";
    if (mode == "NONE") {
        f.playSound = f.popup = true; // as for a new item, once switched on
    } else {
        // A mode the clock does not know does nothing, and is saved so.
        f.playSound = mode == "ALL" || mode == "SOUND";
        f.popup = mode == "ALL" || mode == "MSG";
    }
    f.category = trim(item.Category);
    f.complete = item.isComplete();
    return f;
}

} // namespace kd
