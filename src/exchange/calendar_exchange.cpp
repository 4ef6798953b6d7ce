/*
 * Writes a folder's schedule, to-do and note records as iCalendar text and reads such text back
 * into planned record changes. Export walks the month files and the recurring file and hands over
 * each entry as soon as it is made. Import runs in a fixed order: precheck on the raw bytes,
 * libical's parse, zonesBounded, the readers, which fill a Reading, and last plan, which edits the
 * file images in the plan's batch. The ImportMemory pointer carried through tells a file's import
 * from the sync, which passes null.
 */
#include "exchange/calendar_exchange.h"

#include "exchange/exchange_text.h"
#include "exchange/import_memory.h"
#include "store/ansi.h"
#include "store/digest.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "store/text.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kd::exchange {

namespace {

constexpr const char* kCompleteProp = "X-KESTRELDAY-COMPLETE";
constexpr const char* kPositionProp = "X-KESTRELDAY-POSITION";
// An audio alarm's sound: the file's name alone, never where it is here.
constexpr const char* kSoundProp = "X-KESTRELDAY-SOUND";
// 32 times 1048576 bytes; precheck shifts the value back by 20 to name it as 32 MB, so keep it a
// whole number of megabytes.
constexpr std::size_t kMaxBytes = 32u << 20;
// 262144 bytes, measured on each line as it stands in the file, before folded lines are joined.
constexpr std::size_t kMaxLine = 256u << 10;
// Far beyond any real file (an alarm in an event in a calendar is three):
// libical frees its tree by recursion, so deeper nesting is refused unread.
constexpr int kMaxDepth = 64;
// Far beyond any real zone (two changes a year over a few centuries): libical
// works out every change of a zone's rules from their start up to the years
// in use.
constexpr long long kMaxZoneChanges = 200000;

// What the report counts, in the singular and the plural. The readers use them in three ways:
// skipEntry when the whole entry is dropped, skip when one date of an entry is dropped, and cut
// when something was changed or left out but the rest stands.
constexpr Kind kMonthly{"monthly rule", "monthly rules"};
constexpr Kind kYearly{"yearly rule", "yearly rules"};
constexpr Kind kSeveralDays{"weekly rule on several weekdays", "weekly rules on several weekdays"};
constexpr Kind kOften{"rule more often than daily", "rules more often than daily"};
constexpr Kind kInterval{"rule with an interval", "rules with an interval"};
constexpr Kind kEnded{"rule with an end", "rules with an end"};
constexpr Kind kComplexRule{"rule the program cannot repeat", "rules the program cannot repeat"};
constexpr Kind kExceptions{"rule with exceptions", "rules with exceptions"};
constexpr Kind kSeveralRules{"event with several rules", "events with several rules"};
constexpr Kind kChanged{"changed occurrence of a series", "changed occurrences of a series"};
constexpr Kind kAttachment{"event with an attachment", "events with an attachment"};
constexpr Kind kNoStart{"event without a start", "events without a start"};
constexpr Kind kCancelled{"cancelled event", "cancelled events"};
constexpr Kind kUnknownZone{"entry in an unknown time zone", "entries in an unknown time zone"};
constexpr Kind kTodoNoDate{"to-do without a date", "to-dos without a date"};
constexpr Kind kTodoRepeats{"repeating to-do", "repeating to-dos"};
constexpr Kind kTodoFull{"to-do beyond the six of a day", "to-dos beyond the six of a day"};
constexpr Kind kNoteNoDate{"note without a date", "notes without a date"};
constexpr Kind kCutText{"text cut to its field's width", "texts cut to their field's width"};
constexpr Kind kAlarmMoved{"alarm moved to the event's start", "alarms moved to the events' start"};
constexpr Kind kDroppedLine{"unreadable line of an alarm or time zone left out",
                            "unreadable lines of alarms or time zones left out"};
constexpr Kind kOutOfRange{"entry outside the years 1900 to 2099",
                           "entries outside the years 1900 to 2099"};
constexpr Kind kDateOutside{"further date outside the years 1900 to 2099",
                            "further dates outside the years 1900 to 2099"};
constexpr Kind kDateUnknownZone{"further date in an unknown time zone",
                                "further dates in an unknown time zone"};
constexpr Kind kTodoNoText{"to-do without a text", "to-dos without a text"};
constexpr Kind kNoteNoText{"note without a text", "notes without a text"};
constexpr Kind kOtherEntry{"entry of another kind", "entries of other kinds"};
constexpr Kind kUnusedLine{"unreadable line the program does not use left out",
                           "unreadable lines the program does not use left out"};
constexpr Kind kUnusedParameter{"unreadable parameter left out", "unreadable parameters left out"};
constexpr Kind kTrailing{"line after the end of the calendar left out",
                         "lines after the end of the calendar left out"};
constexpr Kind kNearest{"text had characters the store cannot hold",
                        "texts had characters the store cannot hold"};
constexpr Kind kDaysSplit{"event of several days stored day by day",
                          "events of several days stored day by day"};

// A Comp owns a whole tree. Components and properties reached from it by the first/next calls are
// borrowed and end with it, so nothing taken from a tree may outlive its Comp unless it was
// copied.
struct CompFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Comp = std::unique_ptr<icalcomponent, CompFree>;

// The zone used for reading and for stamps. An empty or unknown name gives UTC, so the result is
// not null and callers convert without a check; writeZoneOf, by contrast, leaves an unknown zone
// floating. The zone belongs to libical and is not freed.
icaltimezone* zoneNamed(const std::string& name) {
    if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "GMT")
        return icaltimezone_get_utc_timezone();
    icaltimezone* z = icaltimezone_get_builtin_timezone(name.c_str());
    return z ? z : icaltimezone_get_utc_timezone();
}

Date dateOf(const icaltimetype& t) {
    return {t.year, t.month, t.day};
}

// Starting from libical's null date marks the value as a date without a time, which is what makes
// a property written from it an all-day one.
icaltimetype icalDate(const Date& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year, t.month = d.month, t.day = d.day;
    return t;
}

// Starts from the null time, so seconds are 0 and no zone is set; timedProperty or UtcStamp puts
// the zone on afterwards.
icaltimetype icalDateTime(const Date& d, int hour, int minute) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year, t.month = d.month, t.day = d.day;
    t.hour = hour, t.minute = minute;
    return t;
}

// The component takes the new property over and frees it with itself, so the caller has nothing to
// release.
void addX(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// The file's spelling is raised to upper case before the comparison, so name must be given in
// upper case, as the constants above are. The returned text belongs to the property; nullptr means
// the component has no such line.
const char* xValue(icalcomponent* c, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* n = icalproperty_get_x_name(p);
        if (n && ansi::upper(n) == name) return icalproperty_get_x(p);
    }
    return nullptr;
}

// A "file:" URI as a path.
std::string pathOfUri(std::string_view uri) {
    if (uri.rfind("file://", 0) == 0)
        uri.remove_prefix(7);
    else if (uri.rfind("file:", 0) == 0)
        uri.remove_prefix(5);
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // A percent sign that is not followed by two hex digits is kept as a plain character, so
        // "50%" comes through unchanged.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(uri[i + 1]) &&
            std::isxdigit(uri[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(uri.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// The data files of one kind ("dsch", "dtask", "dnote") with their month,
// oldest first.
struct MonthFile {
    int year, month;
    fs::path path;
};

// A data folder that cannot be listed is an error, never a folder without months.
Status monthFiles(const fs::path& folder, const std::string& stem, std::vector<MonthFile>& out) {
    // Emptied first, because the callers reuse one vector for the three kinds of file in turn.
    out.clear();
    std::vector<DirEntry> entries;
    if (Status s = storage().listFolder(folder / "data", entries); !s) return s;
    for (const DirEntry& e : entries) {
        const std::string& n = e.name;
        // The name must be the stem, six digits and ".vqd", which is where the 10 comes from. The
        // digits are month then year: "dsch031998.vqd" is March 1998. Anything else in the folder
        // is passed over without an error.
        if (!e.isFile || n.size() != stem.size() + 10 || n.compare(0, stem.size(), stem) != 0 ||
            n.compare(n.size() - 4, 4, ".vqd") != 0)
            continue;
        const std::string digits = n.substr(stem.size(), 6);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int month = std::stoi(digits.substr(0, 2)), year = std::stoi(digits.substr(2));
        if (month < 1 || month > 12) continue;
        out.push_back({year, month, folder / "data" / n});
    }
    // Sorted by number, because the names put the month first: by name 011998 would come before
    // 121997, though it is the later month.
    std::sort(out.begin(), out.end(), [](const MonthFile& a, const MonthFile& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });
    return Status::Ok();
}

// Reads a file as whole records. A file that does not exist leaves bytes empty and is Ok, so a
// folder without a recurring file still exports.
Status readWhole(const fs::path& path, std::size_t recordSize, std::string& bytes) {
    // A file that cannot be looked at is an error, never an empty month.
    std::optional<std::uint64_t> len;
    bytes.clear();
    if (Status s = storage().length(path, len); !s) return s;
    if (!len) return Status::Ok();
    if (Status s = storage().readAll(path, bytes); !s) return s;
    // A length that differs from the one just asked for means a short read or a file changing
    // underneath; treating it as an error keeps a partial month from passing as a full one.
    if (bytes.size() != *len) return Status::Fail(path.string() + " cannot be read");
    // A partial record at the end is dropped, so the callers' loops can take full records without
    // a bounds check: with records of 100 bytes, 250 bytes become 200.
    bytes.resize(bytes.size() - bytes.size() % recordSize);
    return Status::Ok();
}

std::string summaryOf(const std::string& utf8) {
    const std::size_t nl = utf8.find('\n');
    return trim(nl == std::string::npos ? utf8 : utf8.substr(0, nl));
}

// "Call Ann" becomes a SUMMARY alone. "Call Ann" with a second line becomes SUMMARY "Call Ann" and
// a DESCRIPTION holding the whole text, first line included; textOf relies on that repetition to
// recognise the pair and not join it twice.
void addText(icalcomponent* c, const std::string& text) {
    // An empty text property is no valid line: an empty text is left out.
    const std::string summary = summaryOf(text);
    if (!summary.empty()) icalcomponent_add_property(c, icalproperty_new_summary(summary.c_str()));
    if (text != summary && !trim(text).empty())
        icalcomponent_add_property(c, icalproperty_new_description(text.c_str()));
}

// A mode of ALL is written as two alarms, one AUDIO and one DISPLAY, and readAlarms joins such a
// pair back into ALL. Any mode other than SOUND, MSG and ALL writes no alarm.
void addAlarms(icalcomponent* ev, const ScheduleItem& it, const std::string& text) {
    const std::string mode = it.alarmMode();
    icaltriggertype trigger{};
    // A null time with a zero duration is a trigger at the event's own start. readAlarms counts
    // every other trigger as moved, so a change here would make the program's own files report
    // moved alarms.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (mode == "SOUND" || mode == "ALL") {
        icalcomponent* a = icalcomponent_new_valarm();
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_AUDIO));
        icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
        const std::string sound = it.soundFile();
        if (!sound.empty() && sound != "NONE") addX(a, kSoundProp, FileNameOf(ansi::toUtf8(sound)));
        icalcomponent_add_component(ev, a);
    }
    if (mode == "MSG" || mode == "ALL") {
        icalcomponent* a = icalcomponent_new_valarm();
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
        // addText leaves an empty text out of the event, but a display alarm needs a description
        // to be valid, so one is supplied.
        const std::string shown = summaryOf(text).empty() ? "Reminder" : summaryOf(text);
        icalcomponent_add_property(a, icalproperty_new_description(shown.c_str()));
        icalcomponent_add_component(ev, a);
    }
}

icalrecurrencetype_weekday icalWeekday(int weekday) { // 1 = Sunday
    return static_cast<icalrecurrencetype_weekday>(ICAL_SUNDAY_WEEKDAY + (weekday - 1));
}

// The first date on or after d with the weekday (1 = Sunday).
Date onOrAfter(Date d, int weekday) {
    // Returns d itself when it already has the weekday, and otherwise at most six days later. A
    // weekday outside 1 to 7 would not end the loop.
    while (weekdayNumber(d) != weekday)
        d = addDays(d, 1);
    return d;
}

// Where timed entries are written: a zone with its name (floating: none).
struct WriteZone {
    icaltimezone* zone = nullptr;
    std::string tzid; // empty for UTC, written with Z
};

// Gives one of three states: no zone for a floating time, UTC with an empty tzid, or a named zone
// with its tzid. timedProperty and the VTIMEZONE in the calendar's head both go by tzid, so UTC
// gets neither a TZID nor a zone component.
WriteZone writeZoneOf(const std::string& name) {
    if (name.empty()) return {};
    if (name == "UTC" || name == "Etc/UTC" || name == "GMT")
        return {icaltimezone_get_utc_timezone(), ""};
    // A zone libical does not know stays floating: never a guess at its offset.
    icaltimezone* z = icaltimezone_get_builtin_timezone(name.c_str());
    return z ? WriteZone{z, name} : WriteZone{};
}

icalproperty* timedProperty(icalproperty* (*make)(icaltimetype), icaltimetype t,
                            const WriteZone& wz) {
    // The zone is set before the property is made, since libical writes the Z of a UTC time from
    // it. A named zone also needs the TZID parameter, without which the time would read as
    // floating.
    t.zone = wz.zone;
    icalproperty* p = make(t);
    if (!wz.tzid.empty()) icalproperty_add_parameter(p, icalparameter_new_tzid(wz.tzid.c_str()));
    return p;
}

// Builds one VEVENT, which the caller must free. For a recurring item rule is its tag and date the
// first day of the series; for a dated item rule is empty. The length is not taken from the
// record: a timed event is written as half an hour.
icalcomponent* eventOf(const ScheduleItem& it, const Date& date, const std::string& rule,
                       const std::string& uid, const std::string& stamp, const WriteZone& wz) {
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_from_string(stamp.c_str())));
    const auto hm = ParseTimeText(it.time());
    // A time that does not parse and a time whose hour is 0 both count as all day. readEvent
    // matches this by storing an all-day event with the time text of 0:00.
    const bool allDay = !hm || hm->first == 0;
    if (allDay) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(icalDate(date)));
        // DTEND is exclusive in iCalendar, so an event on 3 May alone ends on 4 May.
        icalcomponent_add_property(ev, icalproperty_new_dtend(icalDate(addDays(date, 1))));
    } else {
        // The end is worked out on the wall-clock time before any zone is attached: 09:45 gives
        // 10:15, and 23:45 gives 00:15 of the next day.
        const icaltimetype start = icalDateTime(date, hm->first, hm->second);
        icalcomponent_add_property(ev, timedProperty(icalproperty_new_dtstart, start, wz));
        icalcomponent_add_property(
            ev, timedProperty(icalproperty_new_dtend,
                              icaltime_add(start, icaldurationtype_from_int(30 * 60)), wz));
    }
    if (!rule.empty()) {
        icalrecurrencetype r;
        // Cleared first, so that the interval and the end of every BY list hold libical's
        // defaults; the struct is otherwise uninitialised.
        icalrecurrencetype_clear(&r);
        if (rule == "EVERYDAY") {
            r.freq = ICAL_DAILY_RECURRENCE;
        } else {
            r.freq = ICAL_WEEKLY_RECURRENCE;
            // The weekday comes from date, not from the tag, so the caller must already have moved
            // date onto the tag's weekday.
            r.by_day[0] = static_cast<short>(icalWeekday(weekdayNumber(date)));
            r.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        }
        icalcomponent_add_property(ev, icalproperty_new_rrule(r));
    }
    const std::string text = FromStoreText(it.description());
    addText(ev, text);
    const std::string category = ansi::toUtf8(it.category());
    if (!category.empty())
        icalcomponent_add_property(ev, icalproperty_new_categories(category.c_str()));
    addX(ev, kCompleteProp, it.isComplete() ? "1" : "0");
    addAlarms(ev, it, text);
    return ev;
}

// What an event's UID is made from. Category, alarm and completion are not part of it, so changing
// those leaves this text the same, while a new date, time or description gives a different one.
std::string itemContent(const ScheduleItem& it) {
    return "event|" + it.dateTag() + "|" + it.time() + "|" + it.description();
}

} // namespace

// Both ends belong to the range and an absent end is open: from 1 to 31 March holds both of those
// days, and a default range holds every date.
bool ExportRange::holds(const Date& d) const {
    const long long day = daysFromCivil(d);
    return (!from || day >= daysFromCivil(*from)) && (!to || day <= daysFromCivil(*to));
}

// Turns a local clock time into the DTSTAMP form: 14:05:09 in a zone two hours ahead of UTC ends
// in "T120509Z". With an empty or unknown zone the time counts as UTC already and keeps its
// digits.
std::string UtcStamp(const DateTime& local, const std::string& localZone) {
    icaltimetype t = icalDateTime(local.date, local.hour, local.minute);
    t.second = local.second;
    t.zone = zoneNamed(localZone);
    icaltimetype u = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", u.year, u.month, u.day, u.hour,
                  u.minute, u.second);
    return buf;
}

// Lists the files in the order the export reads them: schedule months, the recurring file, to-do
// months, note months.
std::vector<fs::path> CalendarSourceFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::vector<MonthFile> months;
    for (const char* stem : {"dsch", "dtask", "dnote"}) {
        // An unlisted folder gives no month here; the export that reads the
        // files reports it.
        (void)monthFiles(folder, stem, months);
        for (const MonthFile& mf : months)
            out.push_back(mf.path);
        // Added after the schedule months whether or not the file exists. The comparison goes
        // through string_view because comparing the bare pointers would not compare the text.
        if (stem == std::string_view("dsch")) out.push_back(RecurringFilePath(folder));
    }
    return out;
}

Status ExportCalendar(const fs::path& folder, const ExportRange& range, const std::string& stamp,
                      CalendarExport& out, const std::string& zone) {
    // Collected outside out, because ExportCalendarTo begins by resetting out and would wipe
    // anything gathered in it.
    std::string bytes;
    const Status s = ExportCalendarTo(
        folder, range, stamp,
        [&bytes](std::string_view piece) {
            bytes += piece;
            return Status::Ok();
        },
        out, zone, &out.sources);
    // Handed over even when the status is a failure; such bytes lack the calendar's end, so
    // callers must look at the status first.
    out.bytes = std::move(bytes);
    return s;
}

Status ExportCalendarTo(const fs::path& folder, const ExportRange& range, const std::string& stamp,
                        const std::function<Status(std::string_view)>& write, CalendarExport& out,
                        const std::string& zone, std::vector<EntrySource>* sources) {
    // When sources points into out, as ExportCalendar passes it, this empties the list too, before
    // the first entry is added.
    out = {};
    // The first failure of write ends the export; the entries made until it
    // is looked at again go nowhere.
    Status written = Status::Ok();
    const auto emit = [&](std::string_view piece) {
        if (written) written = write(piece);
    };
    const auto keepSource = [&](EntrySource where) {
        if (sources) sources->push_back(std::move(where));
    };
    // Each entry is written out as soon as it is made and then freed: the
    // calendar is never held as one tree, only as its bytes. The calendar's
    // own lines (and its zone) come from libical too, split around where the
    // entries go.
    const WriteZone wz = writeZoneOf(zone);
    std::string footer;
    {
        // An empty calendar is rendered once and split before its END line: the first part goes
        // out now and the rest is kept as footer for the end.
        Comp cal(icalcomponent_new_vcalendar());
        icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(cal.get(),
                                   icalproperty_new_prodid("-//Kestrelday//Kestrelday 4//EN"));
        icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
        if (!wz.tzid.empty()) {
            // The zone's rules under its plain name, which the entries' TZID names.
            icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(wz.zone));
            // The rename is made on the clone; the component libical keeps for its own zone stays
            // as it was. The calendar takes the clone over and frees it.
            if (icalproperty* id = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(id, wz.tzid.c_str());
            icalcomponent_add_component(cal.get(), vtz);
        }
        char* text = icalcomponent_as_ical_string_r(cal.get());
        std::string head = text ? text : "";
        std::free(text);
        const std::size_t end = head.rfind("END:VCALENDAR");
        // Without an END line the footer is empty and the whole text counts as head, so the two
        // parts together are always the full text.
        footer = head.substr(end == std::string::npos ? head.size() : end);
        head.resize(head.size() - footer.size());
        emit(head);
    }
    // Takes entry over and frees it, also after write has failed, when emit passes nothing on. An
    // entry must not be used after this call.
    const auto add = [&emit](icalcomponent* entry) {
        char* text = icalcomponent_as_ical_string_r(entry);
        if (text) emit(text);
        std::free(text);
        icalcomponent_free(entry);
    };
    // One UidMaker serves the whole export and sees every entry in file order, so the order of the
    // loops below is part of how the UIDs come about.
    UidMaker uids;
    std::string bytes;
    std::vector<MonthFile> months;

    if (Status s = monthFiles(folder, "dsch", months); !s) return s;
    for (const MonthFile& mf : months) {
        if (Status s = readWhole(mf.path, ScheduleItem::kSize, bytes); !s) return s;
        for (std::size_t off = 0; off < bytes.size(); off += ScheduleItem::kSize) {
            const ScheduleItem it =
                ScheduleItem::decode(std::string_view(bytes).substr(off, ScheduleItem::kSize));
            const auto date = ParseDateKey(it.dateTag());
            // A record counts only in the month file its date belongs to: one dated April inside a
            // March file is left out, like empty records and unreadable dates.
            if (it.isEmptyRecord() || !date || date->year != mf.year || date->month != mf.month ||
                !range.holds(*date))
                continue;
            add(eventOf(it, *date, "", uids.make(itemContent(it)), stamp, wz));
            ++out.events;
            // Record numbers start at 1, so the third record, at twice the record size, is number
            // 3. The last value is the to-do entry within the record, 0 for everything else.
            keepSource({mf.path, static_cast<int>(off / ScheduleItem::kSize) + 1, 0});
        }
        // Looked at once per month file: after a failed write the rest of that month is still
        // walked, but nothing more is written.
        if (!written) return written;
    }

    if (Status s = readWhole(RecurringFilePath(folder), ScheduleItem::kSize, bytes); !s) return s;
    // A recurring item has no date of its own, but an event needs a start. The range's first day
    // serves, or 1 January 1995, a Sunday; a Wednesday item then starts on 4 January 1995. The
    // range's end is not applied to these items.
    const Date anchor = range.from ? *range.from : Date{1995, 1, 1};
    for (std::size_t off = 0; off < bytes.size(); off += ScheduleItem::kSize) {
        const ScheduleItem it =
            ScheduleItem::decode(std::string_view(bytes).substr(off, ScheduleItem::kSize));
        const std::string tag = it.dateTag();
        if (it.isEmptyRecord() || !IsRecurringTag(tag)) continue;
        Date first = anchor;
        if (tag != "EVERYDAY") {
            int weekday = 0;
            for (int w = 1; w <= 7; ++w)
                if (WeekdayTag(w) == tag) weekday = w;
            // A recurring tag that matches none of the seven weekday tags is left out, since no
            // rule could be written for it.
            if (!weekday) continue;
            first = onOrAfter(anchor, weekday);
        }
        add(eventOf(it, first, tag, uids.make(itemContent(it)), stamp, wz));
        ++out.events;
        keepSource({RecurringFilePath(folder), static_cast<int>(off / ScheduleItem::kSize) + 1, 0});
    }
    if (!written) return written;

    if (Status s = monthFiles(folder, "dtask", months); !s) return s;
    for (const MonthFile& mf : months) {
        if (Status s = readWhole(mf.path, TaskRecord::kSize, bytes); !s) return s;
        const int count = static_cast<int>(bytes.size() / TaskRecord::kSize);
        for (int n = 1; n <= count; ++n) {
            std::string_view rec =
                std::string_view(bytes).substr((n - 1) * TaskRecord::kSize, TaskRecord::kSize);
            const std::string key = trim(rec.substr(TaskRecord::kDateAt, TaskRecord::kDateWidth));
            const auto date = ParseDateKey(key);
            // Only the last record of a date counts, as the window reads it.
            if (!date || !range.holds(*date) ||
                LastRecordOfDate(bytes, TaskRecord::kSize, key) != n)
                continue;
            // Each filled entry of the record becomes a to-do of its own. Its place in the day is
            // written along, so that an import can put it back into the same slot.
            for (int i = 1; i <= kToDoEntries; ++i) {
                const std::string entry =
                    trim(rec.substr(TaskRecord::entryAt(i), TaskRecord::kEntryWidth));
                if (entry.empty()) continue;
                const bool done = rec[TaskRecord::markAt(i)] == '1';
                icalcomponent* td = icalcomponent_new_vtodo();
                // The UID is made from the date and the text; the slot and the done mark are not
                // in it, so ticking an entry leaves this text unchanged.
                icalcomponent_add_property(
                    td, icalproperty_new_uid(uids.make("todo|" + key + "|" + entry).c_str()));
                icalcomponent_add_property(
                    td, icalproperty_new_dtstamp(icaltime_from_string(stamp.c_str())));
                icalcomponent_add_property(td, icalproperty_new_due(icalDate(*date)));
                addText(td, FromStoreText(entry));
                icalcomponent_add_property(td,
                                           icalproperty_new_status(done ? ICAL_STATUS_COMPLETED
                                                                        : ICAL_STATUS_NEEDSACTION));
                addX(td, kPositionProp, std::to_string(i));
                add(td);
                ++out.todos;
                keepSource({mf.path, n, i});
            }
        }
        if (!written) return written;
    }

    if (Status s = monthFiles(folder, "dnote", months); !s) return s;
    for (const MonthFile& mf : months) {
        if (Status s = readWhole(mf.path, NoteRecord::kSize, bytes); !s) return s;
        const int count = static_cast<int>(bytes.size() / NoteRecord::kSize);
        for (int n = 1; n <= count; ++n) {
            std::string_view rec =
                std::string_view(bytes).substr((n - 1) * NoteRecord::kSize, NoteRecord::kSize);
            const std::string key = trim(rec.substr(NoteRecord::kDateAt, NoteRecord::kDateWidth));
            const auto date = ParseDateKey(key);
            const std::string note = trim(rec.substr(NoteRecord::kNoteAt, NoteRecord::kNoteWidth));
            if (!date || note.empty() || !range.holds(*date) ||
                LastRecordOfDate(bytes, NoteRecord::kSize, key) != n)
                continue;
            icalcomponent* j = icalcomponent_new_vjournal();
            // Made from the date alone, since a date has one note: editing the note's text does
            // not change what its UID is made from.
            icalcomponent_add_property(j, icalproperty_new_uid(uids.make("note|" + key).c_str()));
            icalcomponent_add_property(
                j, icalproperty_new_dtstamp(icaltime_from_string(stamp.c_str())));
            icalcomponent_add_property(j, icalproperty_new_dtstart(icalDate(*date)));
            const std::string text = FromStoreText(note);
            if (!summaryOf(text).empty())
                icalcomponent_add_property(j, icalproperty_new_summary(summaryOf(text).c_str()));
            // The whole text goes into the DESCRIPTION even when it is a single line, because
            // readJournal prefers the descriptions and turns to the summary when there is none.
            icalcomponent_add_property(j, icalproperty_new_description(text.c_str()));
            add(j);
            ++out.notes;
            keepSource({mf.path, n, 0});
        }
        if (!written) return written;
    }

    // Reached only when every file was read and no write had failed before the last check; output
    // that stopped earlier has no END:VCALENDAR, and precheck refuses it as cut short.
    emit(footer);
    return written;
}

namespace {

// Everything read from the file, before any store file is touched; each
// record with the entry (the component) it comes from.
struct NewItem {
    ScheduleItem item;
    // The index of the entry in Reading's keys and adjusted. Several items can share it, as one
    // event may give many records.
    int entry = 0;
};

struct NewTodo {
    Date date;
    std::string text; // fitted
    bool done = false;
    // The slot asked for, 1 to 6. Any other value, such as the 0 of a file that names none, means
    // the first free slot.
    int position = 0;
    int entry = 0;
};

struct NewNote {
    Date date;
    // In the store's characters but not yet fitted to the field: plan may join it to a note
    // already there, and cuts the joined text.
    std::string text;
    int entry = 0;
};

// Filled by the readers and used by plan. On an import, keys and adjusted must grow together, one
// element for each component that is not a time zone, because plan indexes both by entry number.
struct Reading {
    std::vector<NewItem> items;
    std::vector<NewTodo> todos;
    std::vector<NewNote> notes;
    std::vector<EntryKey> keys;         // one for each entry read
    std::vector<ImportReport> adjusted; // each entry's adjustments
    int entry = 0;                      // the one being read
    ImportReport report;
    fs::path sounds;         // the folder a sound named by its file alone is looked for in
    bool withPlaces = false; // LOCATION into the text
};

// Where the file's structure stands: the line of each component of a
// calendar (in file order) and the lines after its end.
struct FileLines {
    std::vector<int> components;
    int trailing = 0;
};

// Checks a file before libical sees it: the size, UTF-8, the line lengths
// and both ends of each calendar.
bool precheck(std::string_view& bytes, FileLines& at, std::string& error) {
    // Runs before anything else, so the passes below work on a bounded amount of text.
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return false;
    }
    // The mark is taken off the caller's view as well, so that later line searches over the same
    // bytes compare from the first real character.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::size_t bad = 0;
    auto lineAt = [&](std::size_t at) {
        return std::to_string(
            std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n') + 1);
    };
    // libical gets the text as a C string and would stop reading at a NUL, silently losing the
    // rest of the file.
    if (bytes.find('\0') != std::string_view::npos) {
        error = "line " + lineAt(bytes.find('\0')) + ": a NUL byte";
        return false;
    }
    if (!IsValidUtf8(bytes, &bad)) {
        error = "line " + lineAt(bad) + ": text that is not valid UTF-8";
        return false;
    }
    int entries = 0, lineNo = 0, headLine = 0;
    // Used as a stack: each BEGIN adds its component and the line it stands on, and an END must
    // match the last one added.
    std::vector<std::pair<std::string, int>> open; // the components begun, with their lines
    bool any = false;
    // The start of the current line with its folded continuations joined,
    // as libical will read it: enough for its name and a component's.
    std::string head;
    // Judges one complete logical line. It runs when the next line turns out not to be a
    // continuation, and once more after the loop for the last line. False means error is set and
    // the check ends.
    const auto endOfLine = [&]() {
        std::string line = trim(ansi::upper(head));
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) return true;
        const std::string name = line.substr(0, line.find_first_of(";:"));
        // For "BEGIN:VEVENT" the name is BEGIN and the value VEVENT. Without a colon the search
        // result wraps to 0 and the whole line counts as the value, so a bare "END" matches no
        // open component and is refused.
        const std::string value = trim(line.substr(std::min(line.size(), line.find(':') + 1)));
        // Outside a calendar a new BEGIN:VCALENDAR may follow, so several calendars in one file
        // pass. Other text is refused before the first calendar and merely counted after it.
        if (open.empty()) {
            if (name == "BEGIN" && value == "VCALENDAR") {
                open.emplace_back(value, headLine);
                any = true;
                return true;
            }
            if (!any) {
                error = "not an iCalendar file";
                return false;
            }
            ++at.trailing;
            return true;
        }
        if (name == "END") {
            if (value != open.back().first) {
                error = "line " + std::to_string(headLine) + ": END:" + value +
                        " where BEGIN:" + open.back().first + " of line " +
                        std::to_string(open.back().second) + " ends";
                return false;
            }
            open.pop_back();
            return true;
        }
        if (name != "BEGIN") return true;
        open.emplace_back(value, headLine);
        if (open.size() > static_cast<std::size_t>(kMaxDepth)) {
            error = "components nested more than " + std::to_string(kMaxDepth) + " deep";
            return false;
        }
        // Two open components mean one that stands directly in a calendar. prepare pairs these
        // lines with libical's own list of components, so time zones are noted here as well.
        if (open.size() == 2) at.components.push_back(headLine);
        // Counted before libical builds a tree of them all.
        if ((value == "VEVENT" || value == "VTODO" || value == "VJOURNAL") &&
            ++entries > kMaxCalendarEntries) {
            error = "more than " + std::to_string(kMaxCalendarEntries) + " entries";
            return false;
        }
        return true;
    };
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        ++lineNo;
        if (end - pos > kMaxLine) {
            error = "line " + lineAt(pos) + ": a line longer than " + std::to_string(kMaxLine) +
                    " bytes";
            return false;
        }
        std::string_view raw = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A leading space or tab continues the line before. With no line to continue, it is
        // treated as the start of a new one.
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !head.empty()) {
            // Beginnings are enough for names, so a line folded many times does not pile up: head
            // stays below 512 characters.
            if (head.size() < 256) head += raw.substr(1, 256);
        } else {
            if (!endOfLine()) return false;
            head = std::string(raw.substr(0, 256));
            headLine = lineNo;
        }
    }
    // The last line has no successor to close it, so an END:VCALENDAR there would otherwise go
    // unseen and the file would look cut short.
    if (!endOfLine()) return false;
    if (!any) {
        error = "not an iCalendar file";
        return false;
    }
    if (!open.empty()) {
        // front is the outermost component left open, which is the calendar itself, so the message
        // gives the line where that calendar began.
        error = "line " + std::to_string(open.front().second) +
                ": the calendar has no END:VCALENDAR (the file is cut short)";
        return false;
    }
    return true;
}

// Checks the calendars' time zones before any time is converted: a rule
// repeating more often than daily, or zones holding more changes than any
// real one, would keep libical expanding them for minutes or for ever.
bool zonesBounded(const std::vector<icalcomponent*>& calendars, std::string& error) {
    // One running total for all zones of all calendars, so many small zones are held to the same
    // limit as a single large one.
    long long changes = 0;
    // How many values a BY list holds, but at least 1, so that an unused list leaves the product
    // below unchanged.
    const auto listed = [](const short* values, int size) {
        int n = 0;
        while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return std::max(n, 1);
    };
    for (icalcomponent* cal : calendars)
        for (icalcomponent* tz = icalcomponent_get_first_component(cal, ICAL_VTIMEZONE_COMPONENT);
             tz; tz = icalcomponent_get_next_component(cal, ICAL_VTIMEZONE_COMPONENT))
            for (icalcomponent* sub = icalcomponent_get_first_component(tz, ICAL_ANY_COMPONENT);
                 sub; sub = icalcomponent_get_next_component(tz, ICAL_ANY_COMPONENT)) {
                // Each RDATE is one change, and the extra 1 stands for the start of the observance
                // itself.
                changes += icalcomponent_count_properties(sub, ICAL_RDATE_PROPERTY) + 1;
                const int from = std::max(1, icalcomponent_get_dtstart(sub).year);
                for (icalproperty* p = icalcomponent_get_first_property(sub, ICAL_RRULE_PROPERTY);
                     p; p = icalcomponent_get_next_property(sub, ICAL_RRULE_PROPERTY)) {
                    const icalrecurrencetype r = icalproperty_get_rrule(p);
                    if (r.freq == ICAL_NO_RECURRENCE) continue;
                    // libical numbers the frequencies from secondly upwards, so everything below
                    // daily is hourly or faster.
                    if (r.freq < ICAL_DAILY_RECURRENCE) {
                        error = "a time zone rule repeating more often than daily";
                        return false;
                    }
                    // Every change up to a few years past the last one kept.
                    int to = kLastYear + 10;
                    if (!icaltime_is_null_time(r.until)) to = std::min(to, r.until.year);
                    // A yearly rule from 1970 with UNTIL in 1999 covers 30 years and counts as 30
                    // changes; a daily one with interval 2 counts as 30 * 366 / 2 = 5490. A rule
                    // that ends before it starts covers none.
                    const long long years = std::max(0, to - from + 1);
                    const long long perYear = r.freq == ICAL_DAILY_RECURRENCE     ? 366
                                              : r.freq == ICAL_WEEKLY_RECURRENCE  ? 53
                                              : r.freq == ICAL_MONTHLY_RECURRENCE ? 12
                                                                                  : 1;
                    long long n = years * perYear / std::max<short>(r.interval, 1);
                    // Each BY list can multiply the changes: two values in BYMONTH double them.
                    // The product is capped after every factor, so it cannot overflow however many
                    // lists are filled, and one past the limit is enough to be refused.
                    for (int k :
                         {listed(r.by_second, ICAL_BY_SECOND_SIZE),
                          listed(r.by_minute, ICAL_BY_MINUTE_SIZE),
                          listed(r.by_hour, ICAL_BY_HOUR_SIZE), listed(r.by_day, ICAL_BY_DAY_SIZE),
                          listed(r.by_month_day, ICAL_BY_MONTHDAY_SIZE),
                          listed(r.by_year_day, ICAL_BY_YEARDAY_SIZE),
                          listed(r.by_week_no, ICAL_BY_WEEKNO_SIZE),
                          listed(r.by_month, ICAL_BY_MONTH_SIZE)})
                        n = std::min(n * k, kMaxZoneChanges + 1);
                    // COUNT bounds the number whatever the frequency, so it is applied after the
                    // lists.
                    if (r.count > 0) n = std::min<long long>(n, r.count);
                    changes += n;
                    if (changes > kMaxZoneChanges) {
                        error = "time zones with more than " + std::to_string(kMaxZoneChanges) +
                                " changes";
                        return false;
                    }
                }
            }
    return true;
}

// The property a libical error is about, from its text: "No value for
// LOCATION property", "Can't parse as DATE-TIME value in DUE property",
// "Parse error in property name: LINK", "Invalid VALUE type for property
// RELATED-TO: VALUE=UID".
std::string errorProperty(std::string_view text, bool& empty) {
    empty = text.rfind("No value for ", 0) == 0;
    auto word = [](std::string_view s) {
        std::size_t n = 0;
        while (n < s.size() && (std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '-'))
            ++n;
        return ansi::upper(s.substr(0, n));
    };
    // These phrases are tried first because the property's name follows them. In the other
    // messages it stands before the word "property": "No value for LOCATION property" gives
    // LOCATION. The order matters, since "for property RELATED-TO" also contains " property".
    for (std::string_view before : {"property name: ", "for property ", "in property "})
        if (const std::size_t at = text.find(before); at != std::string_view::npos)
            return word(text.substr(at + before.size()));
    if (const std::size_t at = text.find(" property"); at != std::string_view::npos) {
        std::size_t from = text.rfind(' ', at - 1);
        from = from == std::string_view::npos || from >= at ? 0 : from + 1;
        return word(text.substr(from, at - from));
    }
    // No known wording matched; entryError takes a lost line without a name as one that breaks the
    // entry.
    return {};
}

// The properties whose loss would change what an entry is: a broken one
// makes the entry no entry to guess at.
bool carriesTheEntry(const std::string& property) {
    for (const char* p :
         {"DTSTART", "DTEND", "DUE", "DURATION", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID"})
        if (property == p) return true;
    return false;
}

// The first error libical marked on an entry's own lines that breaks it
// (empty when none does). A line or parameter the program does not use is
// left out and counted; an empty value reads as empty.
std::string entryError(icalcomponent* c, ImportReport& rep, std::string& property) {
    // Returns at the first error that breaks the entry, with property naming the line at fault so
    // that prepare can look it up in the file. Harmless errors met before it have been counted in
    // rep by then.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* t = icalproperty_get_xlicerror(p);
        const std::string text = t ? t : "";
        icalparameter* type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
        const icalparameter_xlicerrortype kind =
            type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
        if (kind == ICAL_XLICERRORTYPE_PARAMETERNAMEPARSEERROR ||
            kind == ICAL_XLICERRORTYPE_PARAMETERVALUEPARSEERROR) {
            rep.cut(kUnusedParameter); // the line itself stands
            continue;
        }
        bool empty = false;
        property = errorProperty(text, empty);
        const bool lineLost = kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR ||
                              kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR;
        // Tested before the empty-value case below, so a lost DTSTART breaks the entry even when
        // its value was merely empty. A name that could not be made out is treated as one that
        // matters.
        if (lineLost && (carriesTheEntry(property) || property.empty()))
            return text.empty() ? "a malformed line" : text;
        if (!empty) rep.cut(kUnusedLine);
    }
    // Harmless errors have left their names here; cleared so that an empty result comes with an
    // empty name.
    property.clear();
    return {};
}

// The errors libical marked on a component's own lines; an empty value is
// none.
int lineErrors(icalcomponent* c) {
    int n = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* t = icalproperty_get_xlicerror(p);
        if (!t || std::string_view(t).rfind("No value for ", 0) != 0) ++n;
    }
    return n;
}

// Errors in the components within (an alarm's trigger, a time zone's rule):
// libical dropped the line and the entry stands without it. An entry's own
// are entryError's, a calendar's own the caller's.
int otherErrors(icalcomponent* c, bool own) {
    // Entries and calendars are called with own false, so their own lines are not counted twice,
    // yet the walk goes on into them and finds an alarm's errors. precheck's nesting limit also
    // bounds this recursion.
    int n = own ? lineErrors(c) : 0;
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(k);
        n +=
            otherErrors(k, kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT &&
                               kind != ICAL_VJOURNAL_COMPONENT && kind != ICAL_VCALENDAR_COMPONENT);
    }
    return n;
}

// The line of the file where an entry's property stands: the first line from
// the entry's own that begins with the name, else the entry's line.
int lineOfProperty(std::string_view bytes, int entryLine, const std::string& name) {
    int lineNo = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // Earlier lines are counted but not compared, so the same property in a previous entry is
        // not reported. An empty name matches nothing and ends in entryLine.
        if (++lineNo < entryLine || name.empty()) continue;
        // One character more than the name is compared: "DUE" must be followed by a colon or
        // semicolon, so a longer name that begins the same way does not match.
        const std::string head = ansi::upper(line.substr(0, name.size() + 1));
        if (head == name + ":" || head == name + ";") return lineNo;
    }
    return entryLine;
}

// What the file says of an entry: its UID and a digest of its lines without
// the stamp each export renews.
EntryKey keyOf(icalcomponent* c) {
    EntryKey key;
    if (const char* uid = icalcomponent_get_uid(c)) key.uid = uid;
    // Rendered by libical instead of taken from the file, so the same lines folded differently
    // give the same digest. The buffer is ours to free, and kept holds copies because the views
    // into it end there.
    char* text = icalcomponent_as_ical_string_r(c);
    std::string_view all = text ? text : "";
    std::string kept;
    for (std::size_t pos = 0; pos < all.size();) {
        std::size_t end = all.find('\n', pos);
        end = end == std::string_view::npos ? all.size() : end + 1;
        const std::string_view line = all.substr(pos, end - pos);
        pos = end;
        // Without this a second export of an unchanged entry would carry another digest just for
        // its new stamp, and the import memory would not know it again.
        if (line.rfind("DTSTAMP:", 0) == 0 || line.rfind("DTSTAMP;", 0) == 0) continue;
        kept += line;
    }
    std::free(text);
    key.digest = Fnv1a(kept);
    return key;
}

// A time of a property in local time: zones resolved from the file's
// VTIMEZONEs or libical's own, then converted. False for an unknown zone.
// t with the zone its property's TZID names (none for a floating time or a
// date); false for a TZID neither the resource nor libical knows.
bool withZone(icalcomponent* comp, icalproperty* prop, icaltimetype& t) {
    // Dates have no zone, and a time that already has one, such as a UTC time ending in Z, needs
    // no lookup.
    if (t.is_date || t.zone) return true;
    icalparameter* tz = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!tz) return true;
    const char* id = icalparameter_get_tzid(tz);
    icaltimezone* z = nullptr;
    // The calendar's own VTIMEZONE is asked first, because a file may define a zone under a name
    // libical does not have, or with other rules; libical's table is the second choice.
    if (icalcomponent* top = icalcomponent_get_parent(comp))
        z = icalcomponent_get_timezone(top, id);
    // A leading slash marks a global zone name and is not part of it in libical's table:
    // "/Europe/Paris" is looked up as "Europe/Paris".
    if (!z && id) z = icaltimezone_get_builtin_timezone(id[0] == '/' ? id + 1 : id);
    t.zone = z;
    return z != nullptr;
}

// Dates and floating times come back as they stand; other times are converted to local. The day
// can change: 23:30 UTC is 01:30 of the next day in a zone two hours ahead, which readEvent allows
// for in weekly rules.
bool localTime(icalcomponent* comp, icalproperty* prop, icaltimetype t, icaltimezone* local,
               icaltimetype& out) {
    out = t;
    if (t.is_date) return true;
    if (!withZone(comp, prop, t)) return false;
    if (t.zone) out = icaltime_convert_to_zone(t, local);
    // The zone is taken off so that all results are plain local times and startsOf compares like
    // with like.
    out.zone = nullptr;
    return true;
}

bool inRange(const Date& d) {
    return d.year >= kFirstYear && d.year <= kLastYear && isValidDate(d);
}

std::string categoryOf(icalcomponent* ev, bool allDay) {
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        std::string c = ansi::fromUtf8(icalproperty_get_categories(p));
        // Only the first category of a list is looked at. The match ignores case and returns the
        // program's own spelling, so a file's variant is stored in the usual form; a category not
        // among the names becomes "Other".
        c = trim(c.substr(0, c.find(',')));
        for (const std::string& name : CategoryNames())
            if (ansi::lower(name) == ansi::lower(c)) return name;
        return "Other";
    }
    return allDay ? "Event" : "Appointment";
}

// SUMMARY and DESCRIPTION as one text: the description when it begins with
// the summary (as this program writes them), else both; the LOCATION after
// the first line's text ("Dentist — 12 Harbour Road") when withPlace: a
// file's entry has nowhere else to keep it, while the sync leaves it in the
// server's event, which it patches in place.
std::string textOf(icalcomponent* c, bool withPlace) {
    const char* s = icalcomponent_get_summary(c);
    const char* d = icalcomponent_get_description(c);
    const char* l = icalcomponent_get_location(c);
    std::string summary = s ? s : "", description = d ? d : "", location = trim(l ? l : "");
    // A description that begins with the summary already holds it, as addText writes them, and is
    // taken alone. Otherwise the summary becomes the first line and the description follows.
    std::string text = description.empty() ? summary
                       : summary.empty() || description.rfind(summary, 0) == 0
                           ? description
                           : summary + "\n" + description;
    if (location.empty() || !withPlace) return text;
    // Without a line break nl is the text's length, so first is the whole text and the tail added
    // at the end is empty.
    const std::size_t nl = std::min(text.find('\n'), text.size());
    const std::string first = trim(text.substr(0, nl));
    // Keeps a place from being added twice when the first line names it already, as in a file
    // exported after such an import.
    if (first.find(location) != std::string::npos) return text;
    return (first.empty() ? location : first + " \u2014 " + location) + text.substr(nl);
}

// The text is turned into the store's characters before it is cut, because the width is that of
// the stored field. Replaced characters and cut text are reported separately, and one text may
// count for both.
std::string fitted(const std::string& utf8, std::size_t width, ImportReport& rep) {
    bool changed = false;
    Fitted f = FitField(ToStoreText(utf8, &changed), width);
    if (changed) rep.cut(kNearest);
    if (f.cut) rep.cut(kCutText);
    return f.text;
}

// BYDAY is left out on purpose: ruleTag handles weekdays itself. A list is unused when its first
// element is libical's end marker.
bool hasRuleParts(const icalrecurrencetype& r) {
    auto used = [](const short* a) { return a[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    return used(r.by_second) || used(r.by_minute) || used(r.by_hour) || used(r.by_month_day) ||
           used(r.by_year_day) || used(r.by_week_no) || used(r.by_month) || used(r.by_set_pos);
}

// The recurring tag of a rule, or empty with the kind skipped.
std::string ruleTag(icalcomponent* ev, const icalrecurrencetype& r, const Date& start, int dayShift,
                    ImportReport& rep) {
    // The store repeats an item daily or on one weekday without an end, so every other rule is
    // refused, not approximated. The checks run in order and the first that applies is the one
    // reason reported; the caller must not report again.
    switch (r.freq) {
    case ICAL_MONTHLY_RECURRENCE: rep.skipEntry(kMonthly); return {};
    case ICAL_YEARLY_RECURRENCE: rep.skipEntry(kYearly); return {};
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE: break;
    default: rep.skipEntry(kOften); return {};
    }
    if (r.count > 0 || !icaltime_is_null_time(r.until)) {
        rep.skipEntry(kEnded);
        return {};
    }
    if (r.interval > 1) {
        rep.skipEntry(kInterval);
        return {};
    }
    if (hasRuleParts(r)) {
        rep.skipEntry(kComplexRule);
        return {};
    }
    if (icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY)) {
        rep.skipEntry(kExceptions);
        return {};
    }
    std::vector<int> days; // 1 = Sunday
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        // A position such as the 2 in 2MO, the second Monday, cannot be kept as a weekday tag.
        if (icalrecurrencetype_day_position(r.by_day[i]) != 0) {
            rep.skipEntry(kComplexRule);
            return {};
        }
        const int w = static_cast<int>(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        // A weekday named twice counts once, so the size below is the number of different days.
        if (std::find(days.begin(), days.end(), w) == days.end()) days.push_back(w);
    }
    if (r.freq == ICAL_DAILY_RECURRENCE) {
        // A daily rule limited to some weekdays is no daily item. Naming all seven is the same as
        // naming none.
        if (!days.empty() && days.size() != 7) {
            rep.skipEntry(kSeveralDays);
            return {};
        }
        return "EVERYDAY";
    }
    if (days.size() == 7) return "EVERYDAY";
    if (days.size() > 1) {
        rep.skipEntry(kSeveralDays);
        return {};
    }
    // The rule's weekday is that of its own zone; local time may fall a day
    // earlier or later.
    int w = days.empty() ? weekdayNumber(start) : days[0];
    // Adding 7 before the second remainder keeps the result in 1 to 7 for a negative shift: Sunday
    // (1) with shift -1 gives -1, then 6, then 7, a Saturday.
    w = ((w - 1 + dayShift) % 7 + 7) % 7 + 1;
    return WeekdayTag(w);
}

void readAlarms(icalcomponent* ev, ScheduleItem& it, const fs::path& sounds, ImportReport& rep) {
    bool sound = false, message = false, moved = false;
    for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
        icalproperty* act = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        // An alarm without an ACTION counts as a message, as does every action other than AUDIO.
        const icalproperty_action action = act ? icalproperty_get_action(act) : ICAL_ACTION_DISPLAY;
        if (action == ICAL_ACTION_AUDIO) {
            sound = true;
            if (icalproperty* at = icalcomponent_get_first_property(a, ICAL_ATTACH_PROPERTY)) {
                icalattach* attach = icalproperty_get_attach(at);
                if (attach && icalattach_get_is_url(attach)) {
                    const std::string path = pathOfUri(icalattach_get_url(attach));
                    // A path given by the file is taken as it reads; whether that sound exists
                    // here is not checked.
                    if (!path.empty()) it.SoundFile = fitted(path, 99, rep);
                }
            }
            // A sound of this program's, by name: that file where this folder
            // has it, else the default sound.
            if (const char* name = xValue(a, kSoundProp)) {
                const std::string file = FileNameOf(name);
                const fs::path here = sounds / file;
                // Comes after ATTACH and so overrides it when the file is found. Names standing
                // for the folder itself or its parent are turned down, and an empty sounds folder,
                // as in the single-resource readers, switches the lookup off.
                if (!sounds.empty() && !file.empty() && file != "." && file != ".." &&
                    storage().size(here))
                    it.SoundFile = fitted(here.string(), 99, rep);
            }
        } else {
            message = true;
        }
        if (icalproperty* tr = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype t = icalproperty_get_trigger(tr);
            // Both an absolute time and an offset such as -PT15M count as moved. The store keeps
            // no offset, so the alarm will go at the event's start, and this is reported once
            // however many alarms the event has.
            if (!icaltime_is_null_time(t.time) || icaldurationtype_as_int(t.duration) != 0)
                moved = true;
        }
    }
    it.AlarmMode = sound && message ? "ALL" : sound ? "SOUND" : message ? "MSG" : "NONE";
    if (moved) rep.cut(kAlarmMoved);
}

// The first start and the RDATE dates of an event, in local time, each once.
std::vector<icaltimetype> startsOf(icalcomponent* ev, const icaltimetype& start,
                                   icaltimezone* local, ImportReport& rep) {
    // The start is put in first, so an RDATE that repeats it is recognised as a duplicate.
    std::vector<icaltimetype> out{start};
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
        // An RDATE may hold a time or a period; of a period the start is used and its length is
        // not kept.
        const icaltimetype raw = icaltime_is_null_time(r.time) ? r.period.start : r.time;
        icaltimetype t;
        if (icaltime_is_null_time(raw)) continue;
        if (!localTime(ev, p, raw, local, t)) {
            rep.skip(kDateUnknownZone);
            continue;
        }
        // A date and a time on the same day are different occurrences, hence the second test.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const icaltimetype& o) {
            return icaltime_compare(o, t) == 0 && o.is_date == t.is_date;
        });
        if (!seen) out.push_back(t);
    }
    return out;
}

void readEvent(icalcomponent* ev, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    // The refusals come before any record is built and each returns at once, so a refused event is
    // reported under one reason and adds nothing to rd.items.
    if (icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
        return rep.skipEntry(kChanged);
    if (icalproperty* st = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY);
        st && icalproperty_get_status(st) == ICAL_STATUS_CANCELLED)
        return rep.skipEntry(kCancelled);
    if (icalcomponent_get_first_property(ev, ICAL_ATTACH_PROPERTY))
        return rep.skipEntry(kAttachment);
    icalproperty* dtp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!dtp) return rep.skipEntry(kNoStart);
    const icaltimetype raw = icalproperty_get_dtstart(dtp);
    icaltimetype start;
    if (icaltime_is_null_time(raw) || !localTime(ev, dtp, raw, local, start))
        return rep.skipEntry(icaltime_is_null_time(raw) ? kNoStart : kUnknownZone);
    const Date date = dateOf(start);

    std::string tag;
    int rules = 0;
    for (icalproperty* rp = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY); rp;
         rp = icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY))
        ++rules;
    if (rules > 1) return rep.skipEntry(kSeveralRules);
    if (rules == 1) {
        // How many days the move to local time shifted the start: a series on Sundays at 23:30 UTC
        // starts on a Monday in a zone two hours ahead, so the shift is 1 and the tag becomes
        // Monday's.
        const int shift = static_cast<int>(daysFromCivil(date) - daysFromCivil(dateOf(raw)));
        tag = ruleTag(
            ev, icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)),
            dateOf(raw), shift, rep);
        // ruleTag has already reported the reason.
        if (tag.empty()) return;
    }
    // A recurring item has no date; a dated one stands on each of its dates.
    const std::vector<icaltimetype> starts =
        rules ? std::vector<icaltimetype>{start} : startsOf(ev, start, local, rep);
    // The whole event is refused when none of its starts fits. If at least one does, the others
    // are dropped one by one below and counted as further dates.
    if (!rules && std::none_of(starts.begin(), starts.end(),
                               [](const icaltimetype& t) { return inRange(dateOf(t)); }))
        return rep.skipEntry(kOutOfRange);

    ScheduleItem it;
    it.Description = fitted(textOf(ev, rd.withPlaces), ScheduleItem::kDescriptionWidth, rep);
    // Must be set before readAlarms, which changes it only when it finds a sound.
    it.SoundFile = "NONE";
    it.Category = categoryOf(ev, start.is_date != 0);
    const char* complete = xValue(ev, kCompleteProp);
    it.Complete = complete && std::string(complete) == "1" ? "1" : "0";
    readAlarms(ev, it, rd.sounds, rep);

    // All-day events of several days become one record a day. DTEND is exclusive, so 3 May to 6
    // May spans 3 and gives the 3rd, 4th and 5th. The limit of 366 keeps one entry from filling
    // years of files. A timed event gets a record at its start alone.
    int days = 1;
    if (start.is_date && rules == 0) {
        icalproperty* endp = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY);
        if (endp) {
            const icaltimetype end = icalproperty_get_dtend(endp);
            const long long span = daysFromCivil(dateOf(end)) - daysFromCivil(date);
            if (end.is_date && span > 1) days = static_cast<int>(std::min<long long>(span, 366));
        }
    }
    if (days > 1) rep.cut(kDaysSplit);
    for (const icaltimetype& s : starts) {
        it.Time = s.is_date ? TimeText(0, 0) : TimeText(s.hour, s.minute);
        for (int d = 0; d < days; ++d) {
            const Date day = addDays(dateOf(s), d);
            // A recurring record carries a tag and no date, so the year limits do not apply to it.
            if (!rules && !inRange(day)) {
                rep.skip(kDateOutside);
                continue;
            }
            it.DateTag = rules ? tag : DateKey(day);
            // Every record of the event carries the same entry number, so plan treats them
            // together as known or new and counts the entry once.
            rd.items.push_back({it, rd.entry});
        }
    }
}

bool dateOfEntry(icalcomponent* c, icalproperty_kind kind, icaltimezone* local, Date& out,
                 bool& unknownZone) {
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p) return false;
    // Read through the general value, so the one function serves DUE and DTSTART alike.
    const icaltimetype raw = icalproperty_get_value(p)
                                 ? icalvalue_get_datetimedate(icalproperty_get_value(p))
                                 : icaltime_null_time();
    if (icaltime_is_null_time(raw)) return false;
    icaltimetype t;
    if (!localTime(c, p, raw, local, t)) {
        // Set but not cleared, so a caller trying two properties still learns that a zone was the
        // trouble when both fail.
        unknownZone = true;
        return false;
    }
    out = dateOf(t);
    return true;
}

void readTodo(icalcomponent* td, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    if (icalcomponent_get_first_property(td, ICAL_RRULE_PROPERTY))
        return rep.skipEntry(kTodoRepeats);
    Date date;
    bool unknown = false;
    // DUE is preferred and DTSTART is the substitute, also when DUE stands in an unknown zone.
    // unknown matters only if neither gives a date.
    if (!dateOfEntry(td, ICAL_DUE_PROPERTY, local, date, unknown) &&
        !dateOfEntry(td, ICAL_DTSTART_PROPERTY, local, date, unknown))
        return rep.skipEntry(unknown ? kUnknownZone : kTodoNoDate);
    if (!inRange(date)) return rep.skipEntry(kOutOfRange);
    NewTodo t;
    t.date = date;
    t.text = fitted(textOf(td, rd.withPlaces), kToDoEntryMax, rep);
    // Tested on the fitted text, because that is what would be stored; an empty entry in the
    // record means a free slot.
    if (t.text.empty()) return rep.skipEntry(kTodoNoText);
    icalproperty* st = icalcomponent_get_first_property(td, ICAL_STATUS_PROPERTY);
    icalproperty* pc = icalcomponent_get_first_property(td, ICAL_PERCENTCOMPLETE_PROPERTY);
    // Any one of the three signs is enough: the status, a completion time, or 100 percent.
    t.done = (st && icalproperty_get_status(st) == ICAL_STATUS_COMPLETED) ||
             icalcomponent_get_first_property(td, ICAL_COMPLETED_PROPERTY) ||
             (pc && icalproperty_get_percentcomplete(pc) >= 100);
    // atoi gives 0 for text that is no number, which plan reads as no wish for a slot; plan also
    // checks the range.
    if (const char* pos = xValue(td, kPositionProp)) t.position = std::atoi(pos);
    t.entry = rd.entry;
    rd.todos.push_back(std::move(t));
}

void readJournal(icalcomponent* j, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    Date date;
    bool unknown = false;
    if (!dateOfEntry(j, ICAL_DTSTART_PROPERTY, local, date, unknown))
        return rep.skipEntry(unknown ? kUnknownZone : kNoteNoDate);
    if (!inRange(date)) return rep.skipEntry(kOutOfRange);
    std::string text;
    // A journal may carry several descriptions; they are joined with line breaks in file order.
    // The summary is used only when there is no description text.
    for (icalproperty* p = icalcomponent_get_first_property(j, ICAL_DESCRIPTION_PROPERTY); p;
         p = icalcomponent_get_next_property(j, ICAL_DESCRIPTION_PROPERTY))
        text += (text.empty() ? "" : "\n") + std::string(icalproperty_get_description(p));
    if (text.empty()) text = textOf(j, rd.withPlaces);
    bool changed = false;
    NewNote n{date, trim(ToStoreText(text, &changed)), rd.entry};
    // Checked after the conversion and trimming, so a text of blanks is refused as no text.
    if (n.text.empty()) return rep.skipEntry(kNoteNoText);
    if (changed) rep.cut(kNearest);
    rd.notes.push_back(std::move(n));
}

// How the sync tells whether two items are the same: tag, time and description. A different
// category, alarm or completion mark does not make another item.
std::string itemKey(std::string_view rec) {
    const ScheduleItem it = ScheduleItem::decode(rec);
    return it.dateTag() + "|" + it.time() + "|" + it.description();
}

// The UIDs this program's export gives the folder's entries as they are now.
std::set<std::string> ownUids(const fs::path& folder, std::string& error) {
    std::set<std::string> out;
    CalendarExport exp;
    // The export is made in memory just to read its UIDs, so the stamp can be any fixed value and
    // the whole range is taken.
    if (Status s = ExportCalendar(folder, {}, "20000101T000000Z", exp); !s) {
        error = s.error();
        return out;
    }
    for (std::size_t at = exp.bytes.find("\nUID:"); at != std::string::npos;
         at = exp.bytes.find("\nUID:", at + 1)) {
        const std::size_t end = exp.bytes.find('\r', at);
        // The five characters skipped are the line feed and "UID:"; the value ends at the carriage
        // return libical writes.
        out.insert(exp.bytes.substr(at + 5, end == std::string::npos ? end : end - at - 5));
    }
    return out;
}

// Which entries of the file are stored already. A file's import is known by
// the import memory, this program's own export by its UIDs; the sync, which
// keeps its own state, compares the records (memory is null).
bool knownEntries(const fs::path& folder, Reading& rd, ImportMemory* memory,
                  std::vector<bool>& known, std::string& error) {
    known.assign(rd.keys.size(), false);
    // Without a memory nothing is marked known here; plan then compares the records one by one.
    if (!memory) return true;
    std::set<std::string> own;
    bool ownRead = false;
    for (std::size_t e = 0; e < rd.keys.size(); ++e) {
        if (memory->take(rd.keys[e])) {
            known[e] = true;
        } else if (IsOwnUid(rd.keys[e].uid)) {
            // The folder is exported at most once, and only when the file has a UID in this
            // program's form that the memory did not settle.
            if (!ownRead) {
                own = ownUids(folder, error);
                if (!error.empty()) return false;
                ownRead = true;
            }
            known[e] = own.count(rd.keys[e].uid) > 0;
        }
        if (known[e]) ++rd.report.alreadyStored;
    }
    return true;
}

// Plans the new records into the batch, leaving out what is stored already.
bool plan(const fs::path& folder, Reading& rd, ImportMemory* memory, ImportPlan& out,
          std::string& error) {
    ImportReport& rep = rd.report;
    std::vector<bool> known, kept(rd.keys.size(), false);
    if (!knownEntries(folder, rd, memory, known, error)) return false;
    // Entry numbers index both known and kept, so every record in rd must carry a number below the
    // size of rd.keys.
    auto isKnown = [&](int entry) {
        return static_cast<std::size_t>(entry) < known.size() && known[entry];
    };
    std::map<fs::path, std::map<std::string, int>>& stored = out.stored;
    // Equal items of one file all come in; what this file adds is stored for
    // the next file into the same plan.
    std::vector<std::pair<fs::path, std::string>> added;
    for (const NewItem& n : rd.items) {
        if (isKnown(n.entry)) continue;
        const ScheduleItem& it = n.item;
        const fs::path path = IsRecurringTag(it.DateTag) ? RecurringFilePath(folder)
                                                         : MonthFilePath(folder, it.DateTag);
        std::string* bytes = nullptr;
        // bytes points at the file's image held by the batch. The records are added to that image,
        // so later entries for the same file see what earlier ones added.
        if (Status s = out.batch.load(path, ScheduleItem::kSize, bytes); !s) {
            error = s.error();
            return false;
        }
        const std::string rec = it.encode();
        if (!memory) {
            // The stored items of a file are counted once, the first time the path is met and
            // before this run adds to the image. The counts live in the plan, so they hold on over
            // several files read into it.
            auto [have, fresh] = stored.try_emplace(path);
            if (fresh)
                for (std::size_t off = 0; off < bytes->size(); off += ScheduleItem::kSize)
                    ++have->second[itemKey(
                        std::string_view(*bytes).substr(off, ScheduleItem::kSize))];
            int& same = have->second[itemKey(rec)];
            // Each stored item can answer for one item of the file. With two equal ones stored and
            // three in the file, the count goes 2, 1, 0 and the third is added.
            if (same > 0) {
                --same;
                ++rep.alreadyStored;
                continue;
            }
        }
        *bytes += rec;
        // Noted now and counted after the loop. Counted at once, the second of two equal items in
        // one file would be taken for a stored copy of the first.
        if (!memory) added.emplace_back(path, itemKey(rec));
        ++rep.events;
        kept[static_cast<std::size_t>(n.entry)] = true;
    }
    for (const auto& [path, key] : added)
        ++stored[path][key];

    for (const NewTodo& t : rd.todos) {
        if (isKnown(t.entry)) continue;
        const std::string key = DateKey(t.date);
        std::string* bytes = nullptr;
        if (Status s = out.batch.load(TaskFilePath(folder, key), TaskRecord::kSize, bytes); !s) {
            error = s.error();
            return false;
        }
        int n = LastRecordOfDate(*bytes, TaskRecord::kSize, key);
        // A date without a record gets one: blank fields, its date, and all marks '0'.
        // LastRecordOfDate gives 0 for none, and the new record is the last, so its number is the
        // new count.
        if (!n) {
            std::string rec(TaskRecord::kSize, ' ');
            putField(rec, TaskRecord::kDateAt, TaskRecord::kDateWidth, key);
            for (int i = 1; i <= kToDoEntries; ++i)
                rec[TaskRecord::markAt(i)] = '0';
            *bytes += rec;
            n = static_cast<int>(bytes->size() / TaskRecord::kSize);
        }
        const std::size_t at = static_cast<std::size_t>(n - 1) * TaskRecord::kSize;
        // Reads the image afresh at each call, so a slot filled by an earlier to-do of the same
        // file no longer looks empty.
        auto entry = [&](int i) {
            return trim(bytes->substr(at + TaskRecord::entryAt(i), TaskRecord::kEntryWidth));
        };
        int slot = 0;
        bool there = false;
        // Entries of one date are never merged with each other: only the
        // sync, without a memory, compares the texts.
        for (int i = 1; i <= kToDoEntries && !there && !memory; ++i)
            there = entry(i) == t.text;
        if (there) {
            ++rep.alreadyStored;
            continue;
        }
        // The wanted slot is used when it is free, else the first free one: with 1 and 3 taken, a
        // to-do that asks for 3 goes into 2. With all six taken it is skipped.
        if (t.position >= 1 && t.position <= kToDoEntries && entry(t.position).empty())
            slot = t.position;
        for (int i = 1; i <= kToDoEntries && !slot; ++i)
            if (entry(i).empty()) slot = i;
        if (!slot) {
            rep.skipEntry(kTodoFull);
            continue;
        }
        putField(*bytes, at + TaskRecord::entryAt(slot), TaskRecord::kEntryWidth, t.text);
        (*bytes)[at + TaskRecord::markAt(slot)] = t.done ? '1' : '0';
        ++rep.todos;
        kept[static_cast<std::size_t>(t.entry)] = true;
    }

    for (const NewNote& nn : rd.notes) {
        if (isKnown(nn.entry)) continue;
        const std::string key = DateKey(nn.date);
        std::string* bytes = nullptr;
        if (Status s = out.batch.load(NoteFilePath(folder, key), NoteRecord::kSize, bytes); !s) {
            error = s.error();
            return false;
        }
        int n = LastRecordOfDate(*bytes, NoteRecord::kSize, key);
        if (!n) {
            std::string rec(NoteRecord::kSize, ' ');
            putField(rec, NoteRecord::kDateAt, NoteRecord::kDateWidth, key);
            *bytes += rec;
            n = static_cast<int>(bytes->size() / NoteRecord::kSize);
        }
        const std::size_t at = static_cast<std::size_t>(n - 1) * NoteRecord::kSize;
        const std::string have =
            trim(bytes->substr(at + NoteRecord::kNoteAt, NoteRecord::kNoteWidth));
        // Compared in the fitted form, since a long note was stored cut and would otherwise look
        // new each time.
        const Fitted wanted = FitField(nn.text, NoteRecord::kNoteWidth);
        // For the sync a text contained in the stored note counts as stored too, because merging
        // below may have joined it to others.
        if (!memory && (have == wanted.text ||
                        (!have.empty() && have.find(wanted.text) != std::string::npos))) {
            ++rep.alreadyStored;
            continue;
        }
        // A date has one note: a second one of the date is added to it.
        const Fitted merged =
            FitField(have.empty() ? nn.text : have + "\r\n" + nn.text, NoteRecord::kNoteWidth);
        // The note already there stands first in the merged text, and a text too long for the
        // field is reported as cut.
        if (merged.cut) rep.cut(kCutText);
        putField(*bytes, at + NoteRecord::kNoteAt, NoteRecord::kNoteWidth, merged.text);
        ++rep.notes;
        kept[static_cast<std::size_t>(nn.entry)] = true;
    }
    // An entry counts once however many records it gave, and its adjustments are reported only if
    // something of it was stored. A to-do that found no slot is not remembered, so a later import
    // of the file can try it again.
    for (std::size_t e = 0; e < kept.size(); ++e)
        if (kept[e]) {
            ++rep.entriesKept;
            if (e < rd.adjusted.size()) rep.addAdjustments(rd.adjusted[e]);
            if (memory) memory->add(rd.keys[e]);
        }
    return true;
}

// Reads the file's entries into the folder's files; memory as for plan.
bool prepare(const fs::path& folder, std::string_view bytes, const std::string& localZone,
             ImportMemory* memory, ImportPlan& out, std::string& error) {
    out.report = ImportReport{};
    FileLines lines;
    if (!precheck(bytes, lines, error)) return false;
    // Otherwise libical may end the program on malformed input; errors are to come back as marks
    // in the tree, which entryError reads.
    icalerror_set_errors_are_fatal(0);
    // The parser needs a terminated string, which a view does not promise; precheck has ruled out
    // a NUL inside it.
    const std::string text(bytes);
    Comp root(icalparser_parse_string(text.c_str()));
    if (!root) {
        error = "not an iCalendar file";
        return false;
    }
    std::vector<icalcomponent*> calendars;
    // A file with one calendar parses to that calendar. With several, libical puts a root of its
    // own above them, and they are gathered from there.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty()) {
        error = "not an iCalendar file";
        return false;
    }
    // Must come before the first conversion of a time, since that is when libical expands a zone's
    // rules.
    if (!zonesBounded(calendars, error)) return false;
    icaltimezone* local = zoneNamed(localZone);
    Reading rd;
    rd.sounds = folder / "vqhelp";
    // A memory means a file's import, which keeps places in the text; the sync passes none and
    // leaves them out.
    rd.withPlaces = memory != nullptr;
    if (const int n = otherErrors(root.get(), false)) rd.report.cut(kDroppedLine, n);
    int calendarLines = lineErrors(root.get());
    // When the root is itself the calendar its lines are counted already; the loop would count
    // them twice.
    if (calendars.front() != root.get())
        for (icalcomponent* cal : calendars)
            calendarLines += lineErrors(cal);
    if (calendarLines) rd.report.cut(kUnusedLine, calendarLines);
    if (lines.trailing) rd.report.cut(kTrailing, lines.trailing);
    std::vector<icalcomponent*> components;
    for (icalcomponent* cal : calendars)
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT))
            components.push_back(c);
    // The file's own lines name where an entry stands when libical kept each.
    const bool lined = components.size() == lines.components.size();
    int entries = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
        icalcomponent* c = components[i];
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VTIMEZONE_COMPONENT) continue;
        // The number of entries so far is the index of this one, matching the element added to
        // keys next.
        rd.entry = rd.report.entries++;
        rd.keys.push_back(keyOf(c));
        if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT &&
            kind != ICAL_VJOURNAL_COMPONENT) {
            rd.report.skipEntry(kOtherEntry);
            // An empty element keeps adjusted in step with keys; without it the later entries'
            // adjustments would go to the wrong entry.
            rd.adjusted.emplace_back();
            continue;
        }
        if (++entries > kMaxCalendarEntries) {
            error = "more than " + std::to_string(kMaxCalendarEntries) + " entries";
            return false;
        }
        // A copy from before the entry lets takeAdjustments separate what this entry added, so
        // that plan can report it only if the entry is stored.
        const ImportReport before = rd.report;
        std::string property;
        if (std::string e = entryError(c, rd.report, property); !e.empty()) {
            // The search starts at the entry's own line. When libical's list and precheck's differ
            // in length the pairing cannot be relied on, and the message goes without a line.
            const int line = lined ? lineOfProperty(bytes, lines.components[i], property) : 0;
            error = (line ? "line " + std::to_string(line) + ": " : std::string()) +
                    "a malformed line: " + e;
            return false;
        }
        if (kind == ICAL_VEVENT_COMPONENT) readEvent(c, local, rd);
        if (kind == ICAL_VTODO_COMPONENT) readTodo(c, local, rd);
        if (kind == ICAL_VJOURNAL_COMPONENT) readJournal(c, local, rd);
        rd.adjusted.push_back(rd.report.takeAdjustments(before));
    }
    if (!plan(folder, rd, memory, out, error)) return false;
    out.report = rd.report;
    return true;
}

} // namespace

bool PrepareCalendarImport(const fs::path& folder, std::string_view bytes,
                           const std::string& localZone, ImportPlan& out, std::string& error) {
    out = ImportPlan{};
    ImportMemory memory;
    // Loaded through the plan's own batch, so the memory and the records it describes belong to
    // one set of changes.
    Status s = memory.load(out.batch, folder);
    if (!s) error = s.error();
    if (s && prepare(folder, bytes, localZone, &memory, out, error)) return true;
    // A failed import leaves an empty plan, so nothing planned before the error can be carried out
    // by mistake.
    out = ImportPlan{};
    return false;
}

bool PrepareCalendarImportInto(const fs::path& folder, std::string_view bytes,
                               const std::string& localZone, ImportPlan& out, std::string& error) {
    // out is not emptied first, as resources are added to the same plan one after another; prepare
    // resets only the report, which then tells of the latest resource alone.
    return prepare(folder, bytes, localZone, nullptr, out, error);
}

namespace {

// The first component of kind in a resource, checked as an import checks
// one, read into rd; false when there is none or it does not read.
bool readFirst(std::string_view resource, icalcomponent_kind kind, const std::string& localZone,
               Reading& rd) {
    std::string error;
    FileLines lines;
    if (!precheck(resource, lines, error)) return false;
    icalerror_set_errors_are_fatal(0);
    const std::string text(resource);
    Comp root(icalparser_parse_string(text.c_str()));
    // Takes a resource of exactly one calendar; several at the top level come back under another
    // root and are refused.
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) return false;
    icalcomponent* c = icalcomponent_get_first_component(root.get(), kind);
    std::string property;
    if (!c || !entryError(c, rd.report, property).empty()) return false;
    if (kind == ICAL_VEVENT_COMPONENT)
        readEvent(c, zoneNamed(localZone), rd);
    else
        readTodo(c, zoneNamed(localZone), rd);
    // True means the component was read, not that it was accepted: a refused one leaves rd's lists
    // empty, which the callers test.
    return true;
}

// A property's time with its zone (none for a floating time or a date).
bool zonedTime(icalcomponent* comp, icalproperty* prop, icaltimetype& t) {
    t = icalvalue_get_datetimedate(icalproperty_get_value(prop));
    return !icaltime_is_null_time(t) && withZone(comp, prop, t);
}

// The bare value, such as 20240503, 20240503T093000 or 20240503T073000Z. A named zone is not in
// it, so whoever writes the value must keep the property's TZID.
std::string timeValue(const icaltimetype& t) {
    char buf[32];
    if (t.is_date)
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
    else
        std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day,
                      t.hour, t.minute, t.second,
                      t.zone == icaltimezone_get_utc_timezone() ? "Z" : "");
    return buf;
}

} // namespace

bool ReadEventRecord(std::string_view resource, const std::string& localZone, ScheduleItem& out) {
    Reading rd;
    if (!readFirst(resource, ICAL_VEVENT_COMPONENT, localZone, rd) || rd.items.empty())
        return false;
    // An event that gives several records, such as one of several days, is represented by its
    // first.
    out = rd.items.front().item;
    return true;
}

bool ReadTodoRecord(std::string_view resource, const std::string& localZone, TodoRecord& out) {
    Reading rd;
    if (!readFirst(resource, ICAL_VTODO_COMPONENT, localZone, rd) || rd.todos.empty()) return false;
    const NewTodo& t = rd.todos.front();
    out = {t.date, t.text, t.done, t.position};
    return true;
}

// Works out new start and end values for the server's event from the time in ours. The server's
// zones and the event's length are kept; with keepDate its local day stays as well and only the
// time of day moves. False leaves the caller without usable values.
bool MovedEventTimes(std::string_view server, std::string_view ours, const std::string& localZone,
                     bool keepDate, std::string& start, std::string& end) {
    icalerror_set_errors_are_fatal(0);
    const std::string theirText(server), ourText(ours);
    Comp theirs(icalparser_parse_string(theirText.c_str())),
        mine(icalparser_parse_string(ourText.c_str()));
    if (!theirs || !mine) return false;
    icalcomponent* ev = icalcomponent_get_first_component(theirs.get(), ICAL_VEVENT_COMPONENT);
    icalcomponent* to = icalcomponent_get_first_component(mine.get(), ICAL_VEVENT_COMPONENT);
    icalproperty* sp = ev ? icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY) : nullptr;
    icalproperty* op = to ? icalcomponent_get_first_property(to, ICAL_DTSTART_PROPERTY) : nullptr;
    icaltimetype was, now;
    // A change between an all-day and a timed event is refused, since the difference between a
    // date and a time would mean nothing.
    if (!sp || !op || !zonedTime(ev, sp, was) || !zonedTime(to, op, now) ||
        was.is_date != now.is_date)
        return false;
    icaltimezone* local = zoneNamed(localZone);
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    // Floating times count as the local zone's; differences are taken in UTC.
    auto inUtc = [local, utc](icaltimetype t) {
        if (t.is_date) return t;
        if (!t.zone) t.zone = local;
        return icaltime_convert_to_zone(t, utc);
    };
    // The second argument supplies the zone to return to. A floating model gives a floating
    // result, so the property keeps the form it had.
    auto inZoneOf = [local](icaltimetype t, const icaltimetype& like) {
        t = icaltime_convert_to_zone(t, like.zone ? const_cast<icaltimezone*>(like.zone) : local);
        if (!like.zone) t.zone = nullptr;
        return t;
    };
    icaltimetype moved = keepDate ? was : now;
    if (!was.is_date) {
        // Our start seen on the local clock. With the server's event on 3 May at 09:00 and ours on
        // 10 May at 11:00, keepDate gives 3 May 11:00, and otherwise 10 May 11:00. The days are
        // swapped in local time, because the UTC day may differ.
        icaltimetype at = icaltime_convert_to_zone(inUtc(now), local);
        if (keepDate) {
            const icaltimetype day = icaltime_convert_to_zone(inUtc(was), local);
            at.year = day.year, at.month = day.month, at.day = day.day;
        }
        moved = inZoneOf(at, was);
    }
    start = timeValue(moved);
    // An empty end tells the caller the server's event has no DTEND to change.
    end.clear();
    if (icalproperty* ep = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        icaltimetype e;
        if (!zonedTime(ev, ep, e) || e.is_date != was.is_date) return false;
        // The end moves by as much as the start did: 09:00 to 10:30 moved to 11:00 ends at 12:30.
        // Taken in UTC, the length stays true when start and end are in different zones; the
        // result goes back to the end's own zone.
        const icaltimetype after =
            icaltime_add(inUtc(e), icaltime_subtract(inUtc(moved), inUtc(was)));
        end = timeValue(e.is_date ? after : inZoneOf(after, e));
    }
    return true;
}

} // namespace kd::exchange
