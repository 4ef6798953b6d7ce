/*
 * Turns the folder's records into iCalendar components the sync can compare, and carries local
 * changes into the server's copy of an entry. ReadLocalCalendar exports the folder, splits the
 * text and gives each entry a UID and a digest that ignores how a server writes it back.
 * PatchServerEntry compares what the mapping reads from both versions and replaces only the fields
 * that differ, so the server's other properties stay. RemoveEntries takes entries out of the
 * record files. The text helpers return views, so the text they were given must outlive their
 * results.
 */
#include "sync/sync_local.h"

#include "exchange/exchange_text.h"
#include "store/ansi.h"
#include "store/fields.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "store/tasks_notes.h"
#include "sync/sync_state.h"

#include <algorithm>

namespace kd::sync {

namespace {

// The lines of text, each with its CR LF (or LF) end.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t len = end == std::string_view::npos ? text.size() : end + 1;
        out.push_back(text.substr(0, len));
        text.remove_prefix(len);
    }
    return out;
}

// Strips each CR and LF at the end, so both kinds of line end compare alike.
std::string_view bare(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The name must be given in upper case. The character after it has to be a colon or semicolon: for
// UID, a line starting UID: or UID; matches, while UIDX: does not.
bool startsWithName(std::string_view line, std::string_view name) {
    if (line.size() <= name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != name[i]) return false;
    return line[name.size()] == ':' || line[name.size()] == ';';
}

} // namespace

// Returns each component directly inside VCALENDAR with its own line ends, and drops the
// calendar's own properties. Text that is not balanced, or that does not open with VCALENDAR,
// gives an empty list, the same as a calendar without components. Nested components stay in their
// parent: for an event with one alarm depth goes 1, 2, 1, 0, and the event is pushed once, at 0.
std::vector<std::string> SplitComponents(std::string_view ics) {
    std::vector<std::string> out;
    int depth = 0;
    bool inCalendar = false;
    std::string current;
    // Line by line without a list of them: the text is a whole folder's.
    for (std::string_view rest = ics; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? end : end + 1);
        rest.remove_prefix(line.size());
        const std::string_view b = bare(line);
        if (b.rfind("BEGIN:", 0) == 0) {
            if (!inCalendar) {
                if (b != "BEGIN:VCALENDAR") return {};
                inCalendar = true;
                continue;
            }
            ++depth;
        }
        // Added after a BEGIN has raised depth and before an END lowers it, so the component's
        // first and last lines are both in it.
        if (depth > 0) current += line;
        if (b.rfind("END:", 0) == 0) {
            if (depth == 0) {
                if (b != "END:VCALENDAR") return {};
                inCalendar = false;
                continue;
            }
            // A moved-from string has no promised content, so it is cleared before the next
            // component.
            if (--depth == 0) out.push_back(std::move(current)), current.clear();
        }
    }
    if (inCalendar || depth != 0) return {};
    return out;
}

std::string ComponentKind(std::string_view component) {
    const std::string_view first = bare(component.substr(0, component.find('\n')));
    return first.rfind("BEGIN:", 0) == 0 ? std::string(first.substr(6)) : std::string();
}

// Gives the UID of the component itself, unfolded, or an empty string when it has none. Its own
// properties are at depth 1; a UID inside an alarm is at depth 2 and is passed over.
std::string ComponentUid(std::string_view component) {
    const auto ls = lines(component);
    int depth = 0;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        const std::string_view b = bare(ls[i]);
        if (b.rfind("BEGIN:", 0) == 0) ++depth;
        if (b.rfind("END:", 0) == 0) --depth;
        if (depth != 1 || !startsWithName(b, "UID")) continue;
        std::string uid(b.substr(b.find(':') + 1));
        // A line that starts with a space or tab continues the one before; that first character
        // belongs to the fold, not to the value.
        for (std::size_t j = i + 1;
             j < ls.size() && !ls[j].empty() && (ls[j][0] == ' ' || ls[j][0] == '\t'); ++j)
            uid += bare(ls[j]).substr(1);
        return uid;
    }
    return {};
}

namespace {

// A component in a form that does not depend on how a server writes it back:
// lines unfolded, the properties a server renews left out, the properties and
// the sub-components each in sorted order.
std::string canonical(const std::vector<std::string>& unfolded, std::size_t& i) {
    // Called with i on a BEGIN line and leaves it just past the matching END, so the caller goes
    // on from there after a nested component. A text that ends without its END is taken as closed.
    std::vector<std::string> parts;
    const std::string head = unfolded[i++];
    while (i < unfolded.size()) {
        const std::string& line = unfolded[i];
        if (line.rfind("END:", 0) == 0) {
            ++i;
            break;
        }
        if (line.rfind("BEGIN:", 0) == 0) {
            parts.push_back(canonical(unfolded, i));
            continue;
        }
        ++i;
        bool renewed = false;
        for (std::string_view name : {"DTSTAMP", "LAST-MODIFIED", "CREATED", "SEQUENCE"})
            renewed = renewed || startsWithName(line, name);
        if (!renewed) parts.push_back(line);
    }
    // A nested component is one string by now, so it sorts as a whole and its lines do not mix
    // with its parent's.
    std::sort(parts.begin(), parts.end());
    std::string out = head + "\n";
    for (const std::string& p : parts)
        out += p + "\n";
    return out + "END\n";
}

} // namespace

// Equal digests mean equal content for the sync. Two copies that differ in folding, line ends,
// property order or DTSTAMP give the same number; another SUMMARY gives a different text to
// digest. Only the first component of the text is taken in.
std::uint64_t ComponentDigest(std::string_view component) {
    std::vector<std::string> unfolded;
    for (std::string_view line : lines(component)) {
        const std::string_view b = bare(line);
        if (!b.empty() && (b[0] == ' ' || b[0] == '\t') && !unfolded.empty())
            unfolded.back() += b.substr(1);
        else if (!b.empty())
            unfolded.emplace_back(b);
    }
    if (unfolded.empty()) return RecordDigest("");
    std::size_t i = 0;
    return RecordDigest(canonical(unfolded, i));
}

// Makes the copy kept beside the other version in a conflict. The mark goes in front of the
// entry's own summary and description, not an alarm's. The new UID comes from the component's
// digest, so marking the same component again gives the same UID.
std::string MarkConflict(std::string_view component) {
    std::string out;
    int depth = 0;
    for (std::string_view line : lines(component)) {
        const std::string_view b = bare(line);
        if (b.rfind("BEGIN:", 0) == 0) ++depth;
        if (b.rfind("END:", 0) == 0) --depth;
        if (depth == 1 && (startsWithName(b, "SUMMARY") || startsWithName(b, "DESCRIPTION"))) {
            const std::size_t colon = line.find(':');
            out += line.substr(0, colon + 1);
            out += kConflictMark;
            out += line.substr(colon + 1);
        } else if (depth == 1 && startsWithName(b, "UID")) {
            out += "UID:conflict-" + std::to_string(RecordDigest(component)) + "\r\n";
        } else {
            out += line;
        }
    }
    return out;
}

namespace {

// One property with its folded lines, or a BEGIN or END line; depth: the
// components it is inside (the calendar's own properties 1, an event's 2).
struct Logical {
    std::string_view raw;
    std::string name; // upper case; for BEGIN and END the component's
    bool begin = false, end = false;
    int depth = 0;
};

// The raw parts put together are exactly the text, byte for byte; PatchServerEntry relies on this
// to copy what it does not change. Each raw is a view into the text.
std::vector<Logical> logicalLines(std::string_view text) {
    std::vector<Logical> out;
    int depth = 0;
    std::size_t at = 0;
    const auto ls = lines(text);
    for (std::size_t i = 0; i < ls.size();) {
        std::size_t len = ls[i].size();
        std::size_t j = i + 1;
        for (; j < ls.size() && !ls[j].empty() && (ls[j][0] == ' ' || ls[j][0] == '\t'); ++j)
            len += ls[j].size();
        Logical l;
        l.raw = text.substr(at, len);
        const std::string_view b = bare(ls[i]);
        l.name = ansi::upper(b.substr(0, b.find_first_of(":;")));
        l.begin = l.name == "BEGIN";
        l.end = l.name == "END";
        if (l.begin || l.end) l.name = ansi::upper(b.substr(b.find(':') + 1));
        // An END lowers depth before it is noted and a BEGIN raises it after, so both carry the
        // same depth. An event's BEGIN and END have 1, its properties 2, its alarm's BEGIN and END
        // 2, the alarm's properties 3.
        if (l.end) --depth;
        l.depth = depth;
        if (l.begin) ++depth;
        out.push_back(std::move(l));
        at += len;
        i = j;
    }
    return out;
}

// The fields of an entry and the properties that carry them: a schedule
// record's in a VEVENT, a To-Do entry's (text, done mark, slot) in a VTODO.
enum Field { kStart, kRule, kSummary, kDescription, kCategory, kComplete, kAlarms, kSlot, kFields };

// Maps a property to the field it belongs to, or -1 for one the patch must leave alone. Several
// properties can share a field: DTSTART, DTEND and DURATION are replaced together, so an old end
// cannot stay beside a new start. Alarms are components and are handled by the callers.
int fieldOf(const std::string& name, bool todo) {
    if (name == "SUMMARY") return kSummary;
    if (name == "DESCRIPTION") return kDescription;
    if (todo) {
        if (name == "STATUS" || name == "COMPLETED" || name == "PERCENT-COMPLETE") return kComplete;
        if (name == "X-KESTRELDAY-POSITION") return kSlot;
        return -1;
    }
    if (name == "DTSTART" || name == "DTEND" || name == "DURATION") return kStart;
    if (name == "RRULE") return kRule;
    if (name == "CATEGORIES") return kCategory;
    if (name == "X-KESTRELDAY-COMPLETE") return kComplete;
    return -1;
}

// The entry's lines of each field, its alarms whole; the sound its first
// alarm names by file alone; how many entries of its kind there are.
struct EntryLines {
    std::string field[kFields];
    std::string sound, stamp; // stamp: the DTSTAMP's value
    bool percent = false;     // a PERCENT-COMPLETE there
    int entries = 0;
};

EntryLines entryLines(const std::vector<Logical>& ls, const std::string& kind) {
    EntryLines out;
    const bool todo = kind == "VTODO";
    bool inEntry = false, inAlarm = false;
    for (const Logical& l : ls) {
        if (l.begin && l.depth == 1 && l.name == kind) ++out.entries, inEntry = true;
        if (!inEntry) continue;
        if (l.end && l.depth == 1) inEntry = false;
        if (l.begin && l.depth == 2 && l.name == "VALARM") inAlarm = true;
        // Everything from an alarm's BEGIN to its END goes to kAlarms, so the alarm's own
        // DESCRIPTION does not count as the entry's.
        if (inAlarm) {
            out.field[kAlarms] += l.raw;
            if (l.depth == 3 && l.name == "X-KESTRELDAY-SOUND" && out.sound.empty()) {
                const std::string_view b = bare(l.raw.substr(0, l.raw.find('\n')));
                out.sound = std::string(b.substr(b.find(':') + 1));
            }
            if (l.end && l.depth == 2) inAlarm = false;
            continue;
        }
        if (l.depth != 2 || l.begin || l.end) continue;
        if (l.name == "DTSTAMP") out.stamp = std::string(bare(l.raw.substr(l.raw.find(':') + 1)));
        if (l.name == "PERCENT-COMPLETE") out.percent = true;
        if (const int f = fieldOf(l.name, todo); f >= 0) out.field[f] += l.raw;
    }
    return out;
}

// The one entry component of a resource: its kind, or empty for another
// number of them.
std::string onlyEntryKind(const std::vector<Logical>& ls) {
    // An event series with one changed occurrence holds two VEVENTs, so it gives an empty kind.
    std::string kind;
    int count = 0;
    for (const Logical& l : ls)
        if (l.begin && l.depth == 1 && (l.name == "VEVENT" || l.name == "VTODO"))
            kind = l.name, ++count;
    return count == 1 ? kind : std::string();
}

// A property line with another value: its name and parameters as they stand
// (folds included), the value after the first colon outside quotes.
std::string withValue(std::string_view raw, const std::string& value) {
    // A colon within quotes belongs to a parameter: in DTSTART;TZID="A:B":20240105T090000 the
    // value starts after the third colon. The old line end is kept.
    bool quoted = false;
    std::size_t colon = 0;
    for (; colon < raw.size() && (quoted || raw[colon] != ':'); ++colon)
        if (raw[colon] == '"') quoted = !quoted;
    const std::string_view end = raw.substr(bare(raw).size());
    return std::string(raw.substr(0, colon)) + ":" + value + std::string(end);
}

// What the mapping reads of an entry, as comparable text: the fields the
// patch may replace, in order.
struct Reading {
    bool ok = false;
    std::string when, text, category, alarms, sound;
    bool recurring = false, done = false;
    std::string rule; // the date tag of a recurring record
    int slot = 0;
};

// Reads an entry the way the program would store it, so two spellings of the same entry compare
// equal. ok stays false when the entry cannot be read.
Reading readEntry(std::string_view resource, const std::string& kind, const std::string& zone) {
    Reading r;
    if (kind == "VTODO") {
        exchange::TodoRecord t;
        if (!exchange::ReadTodoRecord(resource, zone, t)) return r;
        r = {true, DateKey(t.date), t.text, {}, {}, {}, false, t.done, {}, t.position};
        return r;
    }
    ScheduleItem it;
    if (!exchange::ReadEventRecord(resource, zone, it)) return r;
    r.ok = true;
    r.when = it.dateTag() + "|" + it.time();
    r.text = it.description();
    r.category = it.category();
    r.alarms = it.alarmMode();
    // Only the file's name is compared, so the same sound in another folder is no change; NONE
    // counts as no sound.
    r.sound = it.soundFile() == "NONE" ? std::string() : exchange::FileNameOf(it.soundFile());
    r.recurring = IsRecurringTag(it.dateTag());
    r.rule = r.recurring ? it.dateTag() : std::string();
    r.done = it.isComplete();
    return r;
}

} // namespace

// Gives the keys by which an entry can be matched without its UID. A to-do has its date with its
// slot first, then its date alone; an event has its date and time first, then its text. An entry
// that cannot be read has no keys.
std::vector<std::string> PairingKeys(std::string_view resource, const std::string& zone) {
    std::string kind;
    for (const Logical& l : logicalLines(resource))
        if (l.begin && l.depth == 1 && (l.name == "VEVENT" || l.name == "VTODO")) {
            kind = l.name;
            break;
        }
    if (kind.empty()) return {};
    const Reading r = readEntry(resource, kind, zone);
    if (!r.ok) return {};
    if (kind == "VTODO")
        return {kind + "|" + r.when + "|" + std::to_string(r.slot), kind + "|" + r.when};
    return {kind + "|" + r.when, kind + "|" + r.text};
}

// Returns the server's resource with our changes in it. When either side does not hold exactly one
// entry, the kinds differ or one cannot be read, the result is ours unchanged. Otherwise the two
// readings decide which fields changed, and the server's lines are copied except those of these
// fields.
std::string PatchServerEntry(std::string_view server, std::string_view ours,
                             const std::string& zone) {
    const std::vector<Logical> theirs = logicalLines(server), mine = logicalLines(ours);
    const std::string kind = onlyEntryKind(theirs);
    if (kind.empty() || onlyEntryKind(mine) != kind) return std::string(ours);
    const bool todo = kind == "VTODO";
    const EntryLines there = entryLines(theirs, kind), here = entryLines(mine, kind);
    const Reading was = readEntry(server, kind, zone), now = readEntry(ours, kind, zone);
    if (!was.ok || !now.ok) return std::string(ours);
    // The server's own sound property goes before the sound the mapping reads, since the reading
    // may not carry it.
    const std::string soundThere = there.sound.empty() ? was.sound : there.sound;
    bool changed[kFields] = {};
    changed[kStart] = !todo && was.when != now.when;
    changed[kRule] = was.rule != now.rule;
    changed[kSummary] = was.text != now.text;
    changed[kCategory] = was.category != now.category;
    changed[kComplete] = was.done != now.done;
    changed[kAlarms] = was.alarms != now.alarms || (!todo && soundThere != here.sound);
    // A slot of 0 on our side is not sent, so it does not wipe the position the server has.
    changed[kSlot] = todo && now.slot != 0 && was.slot != now.slot;

    // Ours in the server's line ends.
    const bool crlf = server.find("\r\n") != std::string_view::npos;
    auto inTheirEnds = [crlf](std::string text) {
        if (crlf) return text;
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    };
    std::string lines[kFields];
    for (int f = 0; f < kFields; ++f)
        lines[f] = inTheirEnds(here.field[f]);
    // A To-Do's done mark in each of the properties a client may read it from.
    if (todo && now.done) {
        // COMPLETED takes its time from our DTSTAMP. PERCENT-COMPLETE is written only where the
        // server already had it. When the done mark is taken off, neither is added, and the
        // server's old ones go because they share the field.
        const std::string end = crlf ? "\r\n" : "\n";
        lines[kComplete] += "COMPLETED:" + here.stamp + end;
        if (there.percent) lines[kComplete] += "PERCENT-COMPLETE:100" + end;
    }
    // A moved start keeps the event's zone and length: only the values of
    // DTSTART and DTEND change.
    std::string start, end;
    const bool moved =
        changed[kStart] &&
        exchange::MovedEventTimes(server, ours, zone, was.recurring && !changed[kRule], start, end);
    // A zone our new start names that the server's resource lacks.
    std::string zones;
    // Needed only when our own DTSTART line goes in, as a moved start keeps the zone the server's
    // line names. A block the server's text already holds is not added again.
    if (changed[kStart] && !moved)
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!(mine[i].begin && mine[i].depth == 1 && mine[i].name == "VTIMEZONE")) continue;
            std::string block;
            for (std::size_t j = i; j < mine.size(); ++j) {
                block += mine[j].raw;
                if (mine[j].end && mine[j].depth == 1) break;
            }
            if (server.find(block) == std::string_view::npos) zones += block;
        }

    // Walks the server's lines once and writes the new resource. Its done marks are its own, so it
    // can be run again with another set of changes.
    auto patch = [&](const bool* change) {
        std::string out;
        bool done[kFields] = {}, inEntry = false, skipping = false;
        // Our lines of a field go in once, where the server's first line of that field stood. With
        // the start changed, DTSTART's place takes our DTSTART and DTEND, and the server's DTEND
        // then adds nothing. A field that is empty on our side is thereby removed.
        auto put = [&](int f) {
            if (!done[f]) out += lines[f];
            done[f] = true;
        };
        for (const Logical& l : theirs) {
            if (l.begin && l.depth == 1 && l.name == kind) {
                // Zones go in just before the entry's BEGIN, which keeps them inside the calendar
                // and outside the entry.
                out += inTheirEnds(zones);
                inEntry = true;
            }
            if (!inEntry) {
                out += l.raw;
                continue;
            }
            if (skipping) {
                if (l.end && l.depth == 2) skipping = false;
                continue;
            }
            // The server's alarms are all dropped and ours take the place of the first.
            if (l.begin && l.depth == 2 && l.name == "VALARM" && change[kAlarms]) {
                put(kAlarms);
                skipping = true;
                continue;
            }
            if (l.end && l.depth == 1) {
                // Fields the server had no line for, such as a new RRULE, are added before the
                // entry's END. put() does nothing for those already written.
                for (int f = 0; f < kFields; ++f)
                    if (change[f] && !(f == kStart && moved)) put(f);
                inEntry = false;
            } else if (l.depth == 2 && !l.begin && !l.end) {
                const int f = fieldOf(l.name, todo);
                if (f == kStart && moved) {
                    // DURATION is copied as it stands, so an event that has one instead of DTEND
                    // keeps its length.
                    out += l.name == "DTSTART" ? withValue(l.raw, start)
                           : l.name == "DTEND" ? withValue(l.raw, end)
                                               : std::string(l.raw);
                    continue;
                }
                if (f >= 0 && change[f]) {
                    put(f);
                    continue;
                }
            }
            out += l.raw;
        }
        return out;
    };
    // A new text with the server's description (a first line edited, the
    // rest as the server has it) leaves the description alone.
    if (changed[kSummary]) {
        std::string out = patch(changed);
        // The result is read back as the program would read it. If its text is already ours, the
        // server's description was enough; if not, the description is replaced too.
        if (readEntry(out, kind, zone).text == now.text) return out;
        changed[kDescription] = true;
    }
    return patch(changed);
}

// The zone goes along only when the component names one with TZID. Both texts must end with a line
// end, as the next line is put directly after them.
std::string CalendarResource(std::string_view component, std::string_view timezone) {
    const bool zoned = component.find(";TZID=") != std::string_view::npos;
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrelday//Kestrelday 4//EN\r\n" +
           std::string(zoned ? timezone : std::string_view()) + std::string(component) +
           "END:VCALENDAR\r\n";
}

// Makes a file name from a UID by writing other bytes as a percent sign and two hex digits: a@b
// becomes a%40b.ics, since @ is 0x40, giving digits 4 and 0. The percent sign is itself written as
// %25, so two UIDs do not end up with the same name.
std::string ResourceName(std::string_view uid) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : uid) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + ".ics";
}

namespace {

// One number for the state of the calendar's source files. Each adds its path, size and content
// digest, so a change in one of them shows. A file without a size counts as empty and is no error.
Status filesDigest(const fs::path& folder, std::uint64_t& out) {
    std::string each, bytes;
    for (const fs::path& p : exchange::CalendarSourceFiles(folder)) {
        bytes.clear();
        if (storage().size(p))
            if (Status s = storage().readAll(p, bytes); !s) return s;
        each += p.string() + '\0' + std::to_string(bytes.size()) + '\0' +
                std::to_string(RecordDigest(bytes)) + '\n';
    }
    out = RecordDigest(each);
    return Status::Ok();
}

} // namespace

// Fills parallel lists: the same index in entries, kinds, sources and components means the same
// entry. Only the kinds asked for are taken.
Status ReadLocalCalendar(const fs::path& folder, const std::vector<std::string>& kinds,
                         const std::string& stamp, LocalCalendar& out, const std::string& zone) {
    out = {};
    // Before the export: a change made while it reads then shows as a change.
    if (Status s = filesDigest(folder, out.files); !s) return s;
    exchange::CalendarExport ex;
    if (Status s = exchange::ExportCalendar(folder, {}, stamp, ex, zone); !s) return s;
    std::vector<std::string> comps = SplitComponents(ex.bytes);
    // The zone the timed entries name, then one component per entry, in order.
    if (!comps.empty() && ComponentKind(comps.front()) == "VTIMEZONE") {
        out.timezone = std::move(comps.front());
        comps.erase(comps.begin());
    }
    // Components and sources are matched by position alone, so their counts must agree before the
    // loop uses one index for both. An export that could not be split gives no components and
    // fails here if it has sources.
    if (comps.size() != ex.sources.size())
        return Status::Fail("the calendar of " + folder.string() + " cannot be listed");
    for (std::size_t i = 0; i < comps.size(); ++i) {
        const std::string kind = ComponentKind(comps[i]);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
        out.entries.push_back({ComponentUid(comps[i]), ComponentDigest(comps[i])});
        out.kinds.push_back(kind);
        out.sources.push_back(ex.sources[i]);
        out.components.push_back(std::move(comps[i]));
    }
    return Status::Ok();
}

// Takes the digest again and compares it with the one ReadLocalCalendar kept, to tell whether the
// files changed since. On a failure same is false.
Status SameLocalCalendar(const fs::path& folder, const LocalCalendar& local, bool& same) {
    std::uint64_t now = 0;
    Status s = filesDigest(folder, now);
    same = s && now == local.files;
    return s;
}

std::string UtcStampOf(const DateTime& local, const std::string& zone) {
    return exchange::UtcStamp(local, zone);
}

// Changes the bytes the batch holds for each file. A failure part way leaves the earlier removals
// in those bytes. An event record must be named only once: after its removal the next record has
// its number, and a second removal would take that one.
Status RemoveEntries(FileBatch& batch, std::vector<Removal> gone) {
    // Later records first, so the earlier ones keep their numbers.
    std::sort(gone.begin(), gone.end(), [](const Removal& a, const Removal& b) {
        // Events 2 and 5 of a file are removed as 5, then 2. The other way round, the old record 5
        // would be number 4 by its turn.
        return a.source.file != b.source.file ? a.source.file < b.source.file
                                              : a.source.record > b.source.record;
    });
    for (const Removal& r : gone) {
        const std::size_t size = r.kind == "VEVENT"  ? ScheduleItem::kSize
                                 : r.kind == "VTODO" ? TaskRecord::kSize
                                                     : NoteRecord::kSize;
        std::string* bytes = nullptr;
        if (Status s = batch.load(r.source.file, size, bytes); !s) return s;
        // Record numbers start at 1, so record 3 begins at 2 * size. The range is checked before
        // the offset is used.
        const std::size_t at = static_cast<std::size_t>(r.source.record - 1) * size;
        if (r.source.record < 1 || at + size > bytes->size())
            return Status::Fail(r.source.file.string() + " changed during the sync");
        // Only an event's record is cut out. To-do entries and notes are blanked in place, so
        // their files keep their length and the other records their numbers.
        if (r.kind == "VEVENT") {
            bytes->erase(at, size);
        } else if (r.kind == "VTODO") {
            putField(*bytes, at + TaskRecord::entryAt(r.source.slot), TaskRecord::kEntryWidth, "");
            (*bytes)[at + TaskRecord::markAt(r.source.slot)] = '0';
        } else {
            putField(*bytes, at + NoteRecord::kNoteAt, NoteRecord::kNoteWidth, "");
        }
    }
    return Status::Ok();
}

} // namespace kd::sync
