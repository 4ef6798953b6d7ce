#include "exchange/calendar_exchange.h"

#include "exchange/exchange_text.h"
#include "store/ansi.h"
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
#include <vector>

namespace kd::exchange {

namespace {

constexpr const char* kCompleteProp = "X-KESTRELDAY-COMPLETE";
constexpr const char* kPositionProp = "X-KESTRELDAY-POSITION";
// An audio alarm's sound: the file's name alone, never where it is here.
constexpr const char* kSoundProp = "X-KESTRELDAY-SOUND";
constexpr std::size_t kMaxBytes = 32u << 20;
constexpr std::size_t kMaxLine = 256u << 10;
// Far beyond any real file (an alarm in an event in a calendar is three):
// libical frees its tree by recursion, so deeper nesting is refused unread.
constexpr int kMaxDepth = 64;
// Far beyond any real zone (two changes a year over a few centuries): libical
// works out every change of a zone's rules from their start up to the years
// in use.
constexpr long long kMaxZoneChanges = 200000;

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
constexpr Kind kDaysSplit{"event of several days stored day by day",
                          "events of several days stored day by day"};

struct CompFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Comp = std::unique_ptr<icalcomponent, CompFree>;

icaltimezone* zoneNamed(const std::string& name) {
    if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "GMT")
        return icaltimezone_get_utc_timezone();
    icaltimezone* z = icaltimezone_get_builtin_timezone(name.c_str());
    return z ? z : icaltimezone_get_utc_timezone();
}

Date dateOf(const icaltimetype& t) {
    return {t.year, t.month, t.day};
}

icaltimetype icalDate(const Date& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year, t.month = d.month, t.day = d.day;
    return t;
}

icaltimetype icalDateTime(const Date& d, int hour, int minute) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year, t.month = d.month, t.day = d.day;
    t.hour = hour, t.minute = minute;
    return t;
}

void addX(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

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

// The last part of a path, of this system or of Windows.
std::string fileNameOf(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Identifiers from content: the n-th equal entry gets a suffix.
class UidMaker {
public:
    std::string make(const std::string& content) {
        const int n = seen_[content]++;
        std::string uid = "kd-" + Hex64(Fnv1a64(content));
        if (n) uid += "-" + std::to_string(n);
        return uid + "@kestrelday";
    }

private:
    std::map<std::string, int> seen_;
};

// The data files of one kind ("dsch", "dtask", "dnote") with their month,
// oldest first.
struct MonthFile {
    int year, month;
    fs::path path;
};

std::vector<MonthFile> monthFiles(const fs::path& folder, const std::string& stem) {
    std::vector<MonthFile> out;
    for (const DirEntry& e : storage().list(folder / "data")) {
        const std::string& n = e.name;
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
    std::sort(out.begin(), out.end(), [](const MonthFile& a, const MonthFile& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });
    return out;
}

Status readWhole(const fs::path& path, std::size_t recordSize, std::string& bytes) {
    const auto len = storage().size(path);
    bytes.clear();
    if (!len) return Status::Ok();
    if (Status s = storage().readAll(path, bytes); !s) return s;
    if (bytes.size() != *len) return Status::Fail(path.string() + " cannot be read");
    bytes.resize(bytes.size() - bytes.size() % recordSize);
    return Status::Ok();
}

std::string summaryOf(const std::string& utf8) {
    const std::size_t nl = utf8.find('\n');
    return trim(nl == std::string::npos ? utf8 : utf8.substr(0, nl));
}

void addText(icalcomponent* c, const std::string& text) {
    // An empty text property is no valid line: an empty text is left out.
    const std::string summary = summaryOf(text);
    if (!summary.empty()) icalcomponent_add_property(c, icalproperty_new_summary(summary.c_str()));
    if (text != summary && !trim(text).empty())
        icalcomponent_add_property(c, icalproperty_new_description(text.c_str()));
}

void addAlarms(icalcomponent* ev, const ScheduleItem& it, const std::string& text) {
    const std::string mode = it.alarmMode();
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (mode == "SOUND" || mode == "ALL") {
        icalcomponent* a = icalcomponent_new_valarm();
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_AUDIO));
        icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
        const std::string sound = it.soundFile();
        if (!sound.empty() && sound != "NONE") addX(a, kSoundProp, fileNameOf(ansi::toUtf8(sound)));
        icalcomponent_add_component(ev, a);
    }
    if (mode == "MSG" || mode == "ALL") {
        icalcomponent* a = icalcomponent_new_valarm();
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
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
    while (weekdayNumber(d) != weekday)
        d = addDays(d, 1);
    return d;
}

// Where timed entries are written: a zone with its name (floating: none).
struct WriteZone {
    icaltimezone* zone = nullptr;
    std::string tzid; // empty for UTC, written with Z
};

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
    t.zone = wz.zone;
    icalproperty* p = make(t);
    if (!wz.tzid.empty()) icalproperty_add_parameter(p, icalparameter_new_tzid(wz.tzid.c_str()));
    return p;
}

icalcomponent* eventOf(const ScheduleItem& it, const Date& date, const std::string& rule,
                       const std::string& uid, const std::string& stamp, const WriteZone& wz) {
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_from_string(stamp.c_str())));
    const auto hm = ParseTimeText(it.time());
    const bool allDay = !hm || hm->first == 0;
    if (allDay) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(icalDate(date)));
        icalcomponent_add_property(ev, icalproperty_new_dtend(icalDate(addDays(date, 1))));
    } else {
        const icaltimetype start = icalDateTime(date, hm->first, hm->second);
        icalcomponent_add_property(ev, timedProperty(icalproperty_new_dtstart, start, wz));
        icalcomponent_add_property(
            ev, timedProperty(icalproperty_new_dtend,
                              icaltime_add(start, icaldurationtype_from_int(30 * 60)), wz));
    }
    if (!rule.empty()) {
        icalrecurrencetype r;
        icalrecurrencetype_clear(&r);
        if (rule == "EVERYDAY") {
            r.freq = ICAL_DAILY_RECURRENCE;
        } else {
            r.freq = ICAL_WEEKLY_RECURRENCE;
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

std::string itemContent(const ScheduleItem& it) {
    return "event|" + it.dateTag() + "|" + it.time() + "|" + it.description();
}

} // namespace

bool ExportRange::holds(const Date& d) const {
    const long long day = daysFromCivil(d);
    return (!from || day >= daysFromCivil(*from)) && (!to || day <= daysFromCivil(*to));
}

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

std::vector<fs::path> CalendarSourceFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const MonthFile& mf : monthFiles(folder, "dsch"))
        out.push_back(mf.path);
    out.push_back(RecurringFilePath(folder));
    for (const char* stem : {"dtask", "dnote"})
        for (const MonthFile& mf : monthFiles(folder, stem))
            out.push_back(mf.path);
    return out;
}

Status ExportCalendar(const fs::path& folder, const ExportRange& range, const std::string& stamp,
                      CalendarExport& out, const std::string& zone) {
    out = {};
    // Each entry is written out as soon as it is made and then freed: the
    // calendar is never held as one tree, only as its bytes. The calendar's
    // own lines (and its zone) come from libical too, split around where the
    // entries go.
    const WriteZone wz = writeZoneOf(zone);
    std::string footer;
    {
        Comp cal(icalcomponent_new_vcalendar());
        icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(cal.get(),
                                   icalproperty_new_prodid("-//Kestrelday//Kestrelday 4//EN"));
        icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
        if (!wz.tzid.empty()) {
            // The zone's rules under its plain name, which the entries' TZID names.
            icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(wz.zone));
            if (icalproperty* id = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(id, wz.tzid.c_str());
            icalcomponent_add_component(cal.get(), vtz);
        }
        char* text = icalcomponent_as_ical_string_r(cal.get());
        out.bytes = text ? text : "";
        std::free(text);
        const std::size_t end = out.bytes.rfind("END:VCALENDAR");
        footer = out.bytes.substr(end == std::string::npos ? out.bytes.size() : end);
        out.bytes.resize(out.bytes.size() - footer.size());
    }
    const auto add = [&out](icalcomponent* entry) {
        char* text = icalcomponent_as_ical_string_r(entry);
        if (text) out.bytes += text;
        std::free(text);
        icalcomponent_free(entry);
    };
    UidMaker uids;
    std::string bytes;

    for (const MonthFile& mf : monthFiles(folder, "dsch")) {
        if (Status s = readWhole(mf.path, ScheduleItem::kSize, bytes); !s) return s;
        for (std::size_t off = 0; off < bytes.size(); off += ScheduleItem::kSize) {
            const ScheduleItem it =
                ScheduleItem::decode(std::string_view(bytes).substr(off, ScheduleItem::kSize));
            const auto date = ParseDateKey(it.dateTag());
            if (it.isEmptyRecord() || !date || date->year != mf.year || date->month != mf.month ||
                !range.holds(*date))
                continue;
            add(eventOf(it, *date, "", uids.make(itemContent(it)), stamp, wz));
            ++out.events;
            out.sources.push_back({mf.path, static_cast<int>(off / ScheduleItem::kSize) + 1, 0});
        }
    }

    if (Status s = readWhole(RecurringFilePath(folder), ScheduleItem::kSize, bytes); !s) return s;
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
            if (!weekday) continue;
            first = onOrAfter(anchor, weekday);
        }
        add(eventOf(it, first, tag, uids.make(itemContent(it)), stamp, wz));
        ++out.events;
        out.sources.push_back(
            {RecurringFilePath(folder), static_cast<int>(off / ScheduleItem::kSize) + 1, 0});
    }

    for (const MonthFile& mf : monthFiles(folder, "dtask")) {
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
            for (int i = 1; i <= kToDoEntries; ++i) {
                const std::string entry =
                    trim(rec.substr(TaskRecord::entryAt(i), TaskRecord::kEntryWidth));
                if (entry.empty()) continue;
                const bool done = rec[TaskRecord::markAt(i)] == '1';
                icalcomponent* td = icalcomponent_new_vtodo();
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
                out.sources.push_back({mf.path, n, i});
            }
        }
    }

    for (const MonthFile& mf : monthFiles(folder, "dnote")) {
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
            icalcomponent_add_property(j, icalproperty_new_uid(uids.make("note|" + key).c_str()));
            icalcomponent_add_property(
                j, icalproperty_new_dtstamp(icaltime_from_string(stamp.c_str())));
            icalcomponent_add_property(j, icalproperty_new_dtstart(icalDate(*date)));
            const std::string text = FromStoreText(note);
            if (!summaryOf(text).empty())
                icalcomponent_add_property(j, icalproperty_new_summary(summaryOf(text).c_str()));
            icalcomponent_add_property(j, icalproperty_new_description(text.c_str()));
            add(j);
            ++out.notes;
            out.sources.push_back({mf.path, n, 0});
        }
    }

    out.bytes += footer;
    return Status::Ok();
}

namespace {

// Everything read from the file, before any store file is touched.
struct NewItem {
    ScheduleItem item;
};

struct NewTodo {
    Date date;
    std::string text; // fitted
    bool done = false;
    int position = 0;
};

struct NewNote {
    Date date;
    std::string text;
};

struct Reading {
    std::vector<ScheduleItem> items;
    std::vector<NewTodo> todos;
    std::vector<NewNote> notes;
    ImportReport report;
    std::string error;
    fs::path sounds; // the folder a sound named by its file alone is looked for in
};

// Checks a file before libical sees it: the size, UTF-8, the line lengths
// and both ends of the calendar.
bool precheck(std::string_view& bytes, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return false;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::size_t bad = 0;
    auto lineAt = [&](std::size_t at) {
        return std::to_string(
            std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n') + 1);
    };
    if (bytes.find('\0') != std::string_view::npos) {
        error = "line " + lineAt(bytes.find('\0')) + ": a NUL byte";
        return false;
    }
    if (!IsValidUtf8(bytes, &bad)) {
        error = "line " + lineAt(bad) + ": text that is not valid UTF-8";
        return false;
    }
    std::string first, last;
    int entries = 0, depth = 0;
    // The start of the current line with its folded continuations joined,
    // as libical will read it: enough for its name and a component's.
    std::string head;
    const auto endOfLine = [&]() {
        const std::string line = ansi::upper(head);
        const std::string name = line.substr(0, line.find_first_of(";:"));
        const std::string value = line.substr(std::min(line.size(), line.find(':') + 1));
        if (name == "END" && depth > 0) --depth;
        if (name != "BEGIN") return true;
        if (++depth > kMaxDepth) {
            error = "components nested more than " + std::to_string(kMaxDepth) + " deep";
            return false;
        }
        // Counted before libical builds a tree of them all.
        if ((value == "VEVENT" || value == "VTODO" || value == "VJOURNAL") &&
            ++entries > kMaxCalendarEntries) {
            error = "more than " + std::to_string(kMaxCalendarEntries) + " entries";
            return false;
        }
        return true;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        if (end - at > kMaxLine) {
            error = "line " + lineAt(at) + ": a line longer than " + std::to_string(kMaxLine) +
                    " bytes";
            return false;
        }
        std::string_view raw = bytes.substr(at, end - at);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t')) {
            if (head.size() < 256) head += raw.substr(1, 256);
        } else {
            if (!endOfLine()) return false;
            head = std::string(raw.substr(0, 256));
        }
        std::string line = trim(std::string(raw));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty()) {
            last = ansi::upper(line);
            if (first.empty()) first = last;
        }
        at = end + 1;
    }
    if (!endOfLine()) return false;
    if (first != "BEGIN:VCALENDAR") {
        error = "not an iCalendar file";
        return false;
    }
    if (last != "END:VCALENDAR") {
        error = "the calendar has no END:VCALENDAR (the file is cut short)";
        return false;
    }
    return true;
}

// Checks the calendars' time zones before any time is converted: a rule
// repeating more often than daily, or zones holding more changes than any
// real one, would keep libical expanding them for minutes or for ever.
bool zonesBounded(const std::vector<icalcomponent*>& calendars, std::string& error) {
    long long changes = 0;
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
                changes += icalcomponent_count_properties(sub, ICAL_RDATE_PROPERTY) + 1;
                const int from = std::max(1, icalcomponent_get_dtstart(sub).year);
                for (icalproperty* p = icalcomponent_get_first_property(sub, ICAL_RRULE_PROPERTY);
                     p; p = icalcomponent_get_next_property(sub, ICAL_RRULE_PROPERTY)) {
                    const icalrecurrencetype r = icalproperty_get_rrule(p);
                    if (r.freq == ICAL_NO_RECURRENCE) continue;
                    if (r.freq < ICAL_DAILY_RECURRENCE) {
                        error = "a time zone rule repeating more often than daily";
                        return false;
                    }
                    // Every change up to a few years past the last one kept.
                    int to = kLastYear + 10;
                    if (!icaltime_is_null_time(r.until)) to = std::min(to, r.until.year);
                    const long long years = std::max(0, to - from + 1);
                    const long long perYear = r.freq == ICAL_DAILY_RECURRENCE     ? 366
                                              : r.freq == ICAL_WEEKLY_RECURRENCE  ? 53
                                              : r.freq == ICAL_MONTHLY_RECURRENCE ? 12
                                                                                  : 1;
                    long long n = years * perYear / std::max<short>(r.interval, 1);
                    for (int k :
                         {listed(r.by_second, ICAL_BY_SECOND_SIZE),
                          listed(r.by_minute, ICAL_BY_MINUTE_SIZE),
                          listed(r.by_hour, ICAL_BY_HOUR_SIZE), listed(r.by_day, ICAL_BY_DAY_SIZE),
                          listed(r.by_month_day, ICAL_BY_MONTHDAY_SIZE),
                          listed(r.by_year_day, ICAL_BY_YEARDAY_SIZE),
                          listed(r.by_week_no, ICAL_BY_WEEKNO_SIZE),
                          listed(r.by_month, ICAL_BY_MONTH_SIZE)})
                        n = std::min(n * k, kMaxZoneChanges + 1);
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

// The first error libical marked on an entry's own lines: those make the
// record, so such an entry is no entry to guess at.
std::string entryError(icalcomponent* c) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* t = icalproperty_get_xlicerror(p);
        return t ? t : "a malformed line";
    }
    return {};
}

// Errors anywhere else (an alarm's trigger, a time zone's rule): libical
// dropped the line and the entry stands without it.
int otherErrors(icalcomponent* c, bool isEntry) {
    int n = isEntry ? 0 : icalcomponent_count_properties(c, ICAL_XLICERROR_PROPERTY);
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(k);
        n += otherErrors(k, kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT ||
                                kind == ICAL_VJOURNAL_COMPONENT);
    }
    return n;
}

// A time of a property in local time: zones resolved from the file's
// VTIMEZONEs or libical's own, then converted. False for an unknown zone.
bool localTime(icalcomponent* comp, icalproperty* prop, icaltimetype t, icaltimezone* local,
               icaltimetype& out) {
    out = t;
    if (t.is_date) return true;
    if (!t.zone) {
        if (icalparameter* tz = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER)) {
            const char* id = icalparameter_get_tzid(tz);
            icaltimezone* z = nullptr;
            if (icalcomponent* top = icalcomponent_get_parent(comp))
                z = icalcomponent_get_timezone(top, id);
            if (!z && id) z = icaltimezone_get_builtin_timezone(id[0] == '/' ? id + 1 : id);
            if (!z) return false;
            t.zone = z;
        }
    }
    if (t.zone) out = icaltime_convert_to_zone(t, local);
    out.zone = nullptr;
    return true;
}

bool inRange(const Date& d) {
    return d.year >= kFirstYear && d.year <= kLastYear && isValidDate(d);
}

std::string categoryOf(icalcomponent* ev, bool allDay) {
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        std::string c = ansi::fromUtf8(icalproperty_get_categories(p));
        c = trim(c.substr(0, c.find(',')));
        for (const std::string& name : CategoryNames())
            if (ansi::lower(name) == ansi::lower(c)) return name;
        return "Other";
    }
    return allDay ? "Event" : "Appointment";
}

// SUMMARY and DESCRIPTION as one text: the description when it begins with
// the summary (as this program writes them), else both.
std::string textOf(icalcomponent* c) {
    const char* s = icalcomponent_get_summary(c);
    const char* d = icalcomponent_get_description(c);
    std::string summary = s ? s : "", description = d ? d : "";
    if (description.empty()) return summary;
    if (summary.empty() || description.rfind(summary, 0) == 0) return description;
    return summary + "\n" + description;
}

std::string fitted(const std::string& utf8, std::size_t width, ImportReport& rep) {
    Fitted f = FitField(ToStoreText(utf8), width);
    if (f.cut) rep.cut(kCutText);
    return f.text;
}

bool hasRuleParts(const icalrecurrencetype& r) {
    auto used = [](const short* a) { return a[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    return used(r.by_second) || used(r.by_minute) || used(r.by_hour) || used(r.by_month_day) ||
           used(r.by_year_day) || used(r.by_week_no) || used(r.by_month) || used(r.by_set_pos);
}

// The recurring tag of a rule, or empty with the kind skipped.
std::string ruleTag(icalcomponent* ev, const icalrecurrencetype& r, const Date& start, int dayShift,
                    ImportReport& rep) {
    switch (r.freq) {
    case ICAL_MONTHLY_RECURRENCE: rep.skip(kMonthly); return {};
    case ICAL_YEARLY_RECURRENCE: rep.skip(kYearly); return {};
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE: break;
    default: rep.skip(kOften); return {};
    }
    if (r.count > 0 || !icaltime_is_null_time(r.until)) {
        rep.skip(kEnded);
        return {};
    }
    if (r.interval > 1) {
        rep.skip(kInterval);
        return {};
    }
    if (hasRuleParts(r)) {
        rep.skip(kComplexRule);
        return {};
    }
    if (icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY)) {
        rep.skip(kExceptions);
        return {};
    }
    std::vector<int> days; // 1 = Sunday
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(r.by_day[i]) != 0) {
            rep.skip(kComplexRule);
            return {};
        }
        const int w = static_cast<int>(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        if (std::find(days.begin(), days.end(), w) == days.end()) days.push_back(w);
    }
    if (r.freq == ICAL_DAILY_RECURRENCE) {
        if (!days.empty() && days.size() != 7) {
            rep.skip(kSeveralDays);
            return {};
        }
        return "EVERYDAY";
    }
    if (days.size() == 7) return "EVERYDAY";
    if (days.size() > 1) {
        rep.skip(kSeveralDays);
        return {};
    }
    // The rule's weekday is that of its own zone; local time may fall a day
    // earlier or later.
    int w = days.empty() ? weekdayNumber(start) : days[0];
    w = ((w - 1 + dayShift) % 7 + 7) % 7 + 1;
    return WeekdayTag(w);
}

void readAlarms(icalcomponent* ev, ScheduleItem& it, const fs::path& sounds, ImportReport& rep) {
    bool sound = false, message = false, moved = false;
    for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
        icalproperty* act = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        const icalproperty_action action = act ? icalproperty_get_action(act) : ICAL_ACTION_DISPLAY;
        if (action == ICAL_ACTION_AUDIO) {
            sound = true;
            if (icalproperty* at = icalcomponent_get_first_property(a, ICAL_ATTACH_PROPERTY)) {
                icalattach* attach = icalproperty_get_attach(at);
                if (attach && icalattach_get_is_url(attach)) {
                    const std::string path = pathOfUri(icalattach_get_url(attach));
                    if (!path.empty()) it.SoundFile = fitted(path, 99, rep);
                }
            }
            // A sound of this program's, by name: that file where this folder
            // has it, else the default sound.
            if (const char* name = xValue(a, kSoundProp)) {
                const std::string file = fileNameOf(name);
                const fs::path here = sounds / file;
                if (!sounds.empty() && !file.empty() && file != "." && file != ".." &&
                    storage().size(here))
                    it.SoundFile = fitted(here.string(), 99, rep);
            }
        } else {
            message = true;
        }
        if (icalproperty* tr = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype t = icalproperty_get_trigger(tr);
            if (!icaltime_is_null_time(t.time) || icaldurationtype_as_int(t.duration) != 0)
                moved = true;
        }
    }
    it.AlarmMode = sound && message ? "ALL" : sound ? "SOUND" : message ? "MSG" : "NONE";
    if (moved) rep.cut(kAlarmMoved);
}

void readEvent(icalcomponent* ev, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    if (icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) return rep.skip(kChanged);
    if (icalproperty* st = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY);
        st && icalproperty_get_status(st) == ICAL_STATUS_CANCELLED)
        return rep.skip(kCancelled);
    if (icalcomponent_get_first_property(ev, ICAL_ATTACH_PROPERTY)) return rep.skip(kAttachment);
    icalproperty* dtp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!dtp) return rep.skip(kNoStart);
    const icaltimetype raw = icalproperty_get_dtstart(dtp);
    icaltimetype start;
    if (icaltime_is_null_time(raw) || !localTime(ev, dtp, raw, local, start))
        return rep.skip(icaltime_is_null_time(raw) ? kNoStart : kUnknownZone);
    const bool allDay = start.is_date != 0;
    const Date date = dateOf(start);
    if (!inRange(date)) {
        rd.error = "an event on " + DateKey(date) + ", outside the years " +
                   std::to_string(kFirstYear) + " to " + std::to_string(kLastYear);
        return;
    }

    std::string tag = DateKey(date);
    int rules = 0;
    for (icalproperty* rp = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY); rp;
         rp = icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY))
        ++rules;
    if (rules > 1) return rep.skip(kSeveralRules);
    if (rules == 1) {
        const int shift = static_cast<int>(daysFromCivil(date) - daysFromCivil(dateOf(raw)));
        tag = ruleTag(
            ev, icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)),
            dateOf(raw), shift, rep);
        if (tag.empty()) return;
    }

    ScheduleItem it;
    it.Time = allDay ? TimeText(0, 0) : TimeText(start.hour, start.minute);
    it.Description = fitted(textOf(ev), kDescriptionLimit, rep);
    it.SoundFile = "NONE";
    it.Category = categoryOf(ev, allDay);
    const char* complete = xValue(ev, kCompleteProp);
    it.Complete = complete && std::string(complete) == "1" ? "1" : "0";
    readAlarms(ev, it, rd.sounds, rep);

    int days = 1;
    if (allDay && rules == 0) {
        icalproperty* endp = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY);
        if (endp) {
            const icaltimetype end = icalproperty_get_dtend(endp);
            const long long span = daysFromCivil(dateOf(end)) - daysFromCivil(date);
            if (end.is_date && span > 1) days = static_cast<int>(std::min<long long>(span, 366));
        }
    }
    if (days > 1) rep.cut(kDaysSplit);
    for (int d = 0; d < days; ++d) {
        const Date day = addDays(date, d);
        if (!inRange(day)) break;
        it.DateTag = rules ? tag : DateKey(day);
        rd.items.push_back(it);
    }
}

bool dateOfEntry(icalcomponent* c, icalproperty_kind kind, icaltimezone* local, Date& out,
                 bool& unknownZone) {
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p) return false;
    const icaltimetype raw = icalproperty_get_value(p)
                                 ? icalvalue_get_datetimedate(icalproperty_get_value(p))
                                 : icaltime_null_time();
    if (icaltime_is_null_time(raw)) return false;
    icaltimetype t;
    if (!localTime(c, p, raw, local, t)) {
        unknownZone = true;
        return false;
    }
    out = dateOf(t);
    return true;
}

void readTodo(icalcomponent* td, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    if (icalcomponent_get_first_property(td, ICAL_RRULE_PROPERTY)) return rep.skip(kTodoRepeats);
    Date date;
    bool unknown = false;
    if (!dateOfEntry(td, ICAL_DUE_PROPERTY, local, date, unknown) &&
        !dateOfEntry(td, ICAL_DTSTART_PROPERTY, local, date, unknown))
        return rep.skip(unknown ? kUnknownZone : kTodoNoDate);
    if (!inRange(date)) {
        rd.error = "a to-do on " + DateKey(date) + ", outside the years " +
                   std::to_string(kFirstYear) + " to " + std::to_string(kLastYear);
        return;
    }
    NewTodo t;
    t.date = date;
    t.text = fitted(textOf(td), kToDoEntryMax, rep);
    if (t.text.empty()) return;
    icalproperty* st = icalcomponent_get_first_property(td, ICAL_STATUS_PROPERTY);
    icalproperty* pc = icalcomponent_get_first_property(td, ICAL_PERCENTCOMPLETE_PROPERTY);
    t.done = (st && icalproperty_get_status(st) == ICAL_STATUS_COMPLETED) ||
             icalcomponent_get_first_property(td, ICAL_COMPLETED_PROPERTY) ||
             (pc && icalproperty_get_percentcomplete(pc) >= 100);
    if (const char* pos = xValue(td, kPositionProp)) t.position = std::atoi(pos);
    rd.todos.push_back(std::move(t));
}

void readJournal(icalcomponent* j, icaltimezone* local, Reading& rd) {
    ImportReport& rep = rd.report;
    Date date;
    bool unknown = false;
    if (!dateOfEntry(j, ICAL_DTSTART_PROPERTY, local, date, unknown))
        return rep.skip(unknown ? kUnknownZone : kNoteNoDate);
    if (!inRange(date)) {
        rd.error = "a note on " + DateKey(date) + ", outside the years " +
                   std::to_string(kFirstYear) + " to " + std::to_string(kLastYear);
        return;
    }
    std::string text;
    for (icalproperty* p = icalcomponent_get_first_property(j, ICAL_DESCRIPTION_PROPERTY); p;
         p = icalcomponent_get_next_property(j, ICAL_DESCRIPTION_PROPERTY))
        text += (text.empty() ? "" : "\n") + std::string(icalproperty_get_description(p));
    if (text.empty()) text = textOf(j);
    NewNote n{date, trim(ToStoreText(text))};
    if (n.text.empty()) return;
    rd.notes.push_back(std::move(n));
}

std::string itemKey(std::string_view rec) {
    const ScheduleItem it = ScheduleItem::decode(rec);
    return it.dateTag() + "|" + it.time() + "|" + it.description();
}

// Plans the new records into the batch, leaving out what is stored already.
bool plan(const fs::path& folder, Reading& rd, ImportPlan& out, std::string& error) {
    ImportReport& rep = rd.report;
    std::map<fs::path, std::map<std::string, int>>& stored = out.stored;
    // Equal items of one file all come in; what this file adds is stored for
    // the next file into the same plan.
    std::vector<std::pair<fs::path, std::string>> added;
    for (const ScheduleItem& it : rd.items) {
        const fs::path path = IsRecurringTag(it.DateTag) ? RecurringFilePath(folder)
                                                         : MonthFilePath(folder, it.DateTag);
        std::string* bytes = nullptr;
        if (Status s = out.batch.load(path, ScheduleItem::kSize, bytes); !s) {
            error = s.error();
            return false;
        }
        auto [have, fresh] = stored.try_emplace(path);
        if (fresh)
            for (std::size_t off = 0; off < bytes->size(); off += ScheduleItem::kSize)
                ++have->second[itemKey(std::string_view(*bytes).substr(off, ScheduleItem::kSize))];
        const std::string rec = it.encode();
        int& same = have->second[itemKey(rec)];
        if (same > 0) {
            --same;
            ++rep.alreadyStored;
            continue;
        }
        *bytes += rec;
        added.emplace_back(path, itemKey(rec));
        ++rep.events;
    }
    for (const auto& [path, key] : added)
        ++stored[path][key];

    for (const NewTodo& t : rd.todos) {
        const std::string key = DateKey(t.date);
        std::string* bytes = nullptr;
        if (Status s = out.batch.load(TaskFilePath(folder, key), TaskRecord::kSize, bytes); !s) {
            error = s.error();
            return false;
        }
        int n = LastRecordOfDate(*bytes, TaskRecord::kSize, key);
        if (!n) {
            std::string rec(TaskRecord::kSize, ' ');
            putField(rec, TaskRecord::kDateAt, TaskRecord::kDateWidth, key);
            for (int i = 1; i <= kToDoEntries; ++i)
                rec[TaskRecord::markAt(i)] = '0';
            *bytes += rec;
            n = static_cast<int>(bytes->size() / TaskRecord::kSize);
        }
        const std::size_t at = static_cast<std::size_t>(n - 1) * TaskRecord::kSize;
        auto entry = [&](int i) {
            return trim(bytes->substr(at + TaskRecord::entryAt(i), TaskRecord::kEntryWidth));
        };
        int slot = 0;
        bool there = false;
        for (int i = 1; i <= kToDoEntries && !there; ++i)
            there = entry(i) == t.text;
        if (there) {
            ++rep.alreadyStored;
            continue;
        }
        if (t.position >= 1 && t.position <= kToDoEntries && entry(t.position).empty())
            slot = t.position;
        for (int i = 1; i <= kToDoEntries && !slot; ++i)
            if (entry(i).empty()) slot = i;
        if (!slot) {
            rep.skip(kTodoFull);
            continue;
        }
        putField(*bytes, at + TaskRecord::entryAt(slot), TaskRecord::kEntryWidth, t.text);
        (*bytes)[at + TaskRecord::markAt(slot)] = t.done ? '1' : '0';
        ++rep.todos;
    }

    for (const NewNote& nn : rd.notes) {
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
        const Fitted wanted = FitField(nn.text, NoteRecord::kNoteWidth);
        if (have == wanted.text || (!have.empty() && have.find(wanted.text) != std::string::npos)) {
            ++rep.alreadyStored;
            continue;
        }
        const Fitted merged =
            FitField(have.empty() ? nn.text : have + "\r\n" + nn.text, NoteRecord::kNoteWidth);
        if (merged.cut) rep.cut(kCutText);
        putField(*bytes, at + NoteRecord::kNoteAt, NoteRecord::kNoteWidth, merged.text);
        ++rep.notes;
    }
    return true;
}

} // namespace

bool PrepareCalendarImport(const fs::path& folder, std::string_view bytes,
                           const std::string& localZone, ImportPlan& out, std::string& error) {
    out = ImportPlan{};
    if (PrepareCalendarImportInto(folder, bytes, localZone, out, error)) return true;
    out = ImportPlan{};
    return false;
}

bool PrepareCalendarImportInto(const fs::path& folder, std::string_view bytes,
                               const std::string& localZone, ImportPlan& out, std::string& error) {
    out.report = ImportReport{};
    if (!precheck(bytes, error)) return false;
    icalerror_set_errors_are_fatal(0);
    const std::string text(bytes);
    Comp root(icalparser_parse_string(text.c_str()));
    if (!root) {
        error = "not an iCalendar file";
        return false;
    }
    std::vector<icalcomponent*> calendars;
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
    if (!zonesBounded(calendars, error)) return false;
    icaltimezone* local = zoneNamed(localZone);
    Reading rd;
    rd.sounds = folder / "vqhelp";
    if (const int n = otherErrors(root.get(), false)) rd.report.cut(kDroppedLine, n);
    int entries = 0;
    for (icalcomponent* cal : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT &&
                kind != ICAL_VJOURNAL_COMPONENT)
                continue;
            if (++entries > kMaxCalendarEntries) {
                error = "more than " + std::to_string(kMaxCalendarEntries) + " entries";
                return false;
            }
            if (std::string e = entryError(c); !e.empty()) {
                error = "a malformed line: " + e;
                return false;
            }
            if (kind == ICAL_VEVENT_COMPONENT) readEvent(c, local, rd);
            if (kind == ICAL_VTODO_COMPONENT) readTodo(c, local, rd);
            if (kind == ICAL_VJOURNAL_COMPONENT) readJournal(c, local, rd);
            if (!rd.error.empty()) {
                error = rd.error;
                return false;
            }
        }
    }
    if (!plan(folder, rd, out, error)) return false;
    out.report = rd.report;
    return true;
}

bool ReadEventRecord(std::string_view resource, const std::string& localZone, ScheduleItem& out) {
    std::string error;
    if (!precheck(resource, error)) return false;
    icalerror_set_errors_are_fatal(0);
    const std::string text(resource);
    Comp root(icalparser_parse_string(text.c_str()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) return false;
    icalcomponent* ev = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    if (!ev || !entryError(ev).empty()) return false;
    Reading rd;
    readEvent(ev, zoneNamed(localZone), rd);
    if (rd.items.empty()) return false;
    out = rd.items.front();
    return true;
}

} // namespace kd::exchange
