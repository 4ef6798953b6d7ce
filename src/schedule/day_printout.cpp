#include "day_printout.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/text.h"

namespace kd {

namespace {

// A text split at each of its line breaks (CR LF, LF or CR alone).
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

} // namespace

std::vector<PrintedLine> DayPrintoutLines(const DayPrintout& day) {
    std::vector<PrintedLine> out;
    PrintedLine state; // the printer's font between lines
    auto print = [&](const std::string& text) {
        PrintedLine l = state;
        l.text = text;
        out.push_back(std::move(l));
    };
    auto font = [&](double size, bool bold, bool underline) {
        state.size = size;
        state.bold = bold;
        state.underline = underline;
    };
    // A section heading, then an empty line at the text size; the weight
    // after it stays bold only under "Schedule".
    auto heading = [&](const std::string& word, std::size_t spaces, bool boldAfter) {
        font(24, true, true);
        print(word + std::string(spaces, ' '));
        font(9, boldAfter, false);
        print("");
    };

    font(9, false, false);
    print("");
    print("");
    font(24, true, false);
    print(day.caption);
    heading("Schedule", 55, true);
    for (const PrintRow& row : day.rows) {
        if (row.kind == PrintRowKind::Blank) {
            font(9, false, true);
            print(std::string(175, ' '));
            state.underline = false;
        } else {
            font(9, row.printsBold(), false);
            print(row.text);
        }
    }
    print("");
    heading("To Do List", 53, false);
    for (const std::string& entry : day.toDo) {
        const std::vector<std::string> lines = splitLines(entry);
        print("___ " + lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i)
            print(lines[i]);
    }
    print("");
    heading("Notes", 61, false);
    for (const std::string& line : splitLines(day.note))
        print(line);
    return out;
}

namespace dayprint {

std::string HoursMask(const fs::path& programFolder) {
    const std::string rec =
        RecordFile(programFolder / "config" / "glob.vqc", ScheduleItem::kSize).read(4);
    return rec.substr(ScheduleItem::kDateTagAt, 24);
}

namespace {

bool passes(const ScheduleItem& it, const std::string& criteria) {
    return criteria == it.category() || (criteria == "INCOMPLETE ITEMS" && it.Complete == "0") ||
           criteria == "ALL ITEMS";
}

std::string firstFive(const ScheduleItem& it) {
    return trimRight(it.Time.substr(0, 5));
}
std::string halfOfDay(const ScheduleItem& it) {
    const std::string t = trimRight(it.Time);
    return t.size() >= 2 ? t.substr(t.size() - 2) : t;
}

std::string rowText(const ScheduleItem& it, const std::string& timeText,
                    const PrintRowSwitches& s) {
    std::string text;
    if (s.exactTimes) text += timeText + "  ";
    if (s.categories) text += "(" + it.category() + ")  ";
    if (s.exactTimes) text += " ";
    text += FirstLine(trim(it.Description));
    if (s.alarms && trimRight(it.AlarmMode) != "NONE") text += " [Alarm On]";
    return text;
}

std::string datedTimeText(const ScheduleItem& it) {
    std::string t = firstFive(it);
    if (!t.empty() && t.back() == ':') t.back() = ' ';
    return t;
}

std::string recurringTimeText(const ScheduleItem& it) {
    std::string hm = firstFive(it);
    if (!hm.empty() && hm.back() == ':') hm.pop_back();
    const std::string tag = trim(it.DateTag);
    const std::string day = tag.size() >= 3 ? tag.substr(tag.size() - 3) : tag;
    return hm + " " + halfOfDay(it) + " Every " + day + " ";
}

} // namespace

std::vector<PrintRow> RowsOfDay(const fs::path& programFolder, const Date& date,
                                const PrintRowSwitches& switches, const std::string& criteria) {
    std::vector<PrintRow> rows;
    rows.push_back({PrintRowKind::Header, "Recurring Items"});
    const std::string weekday = ansi::upper(WeekdayName(weekdayNumber(date)).substr(0, 3));
    for (const ScheduleItem& it : ReadAllItems(RecurringFilePath(programFolder))) {
        const std::string tag = trim(it.DateTag);
        const bool falls =
            tag == "EVERYDAY" || (it.DateTag.size() >= 8 && it.DateTag.substr(5, 3) == weekday);
        if (falls && passes(it, criteria))
            rows.push_back({PrintRowKind::Recurring, rowText(it, recurringTimeText(it), switches)});
    }
    rows.push_back({PrintRowKind::Blank, ""});

    const std::string key = DateKey(date);
    const std::vector<ScheduleItem> dated = ReadAllItems(MonthFilePath(programFolder, key));
    const std::string mask = HoursMask(programFolder);
    for (int k = 1; k <= 24; ++k) {
        if (static_cast<std::size_t>(k) > mask.size() ||
            mask[static_cast<std::size_t>(k - 1)] != '1')
            continue;
        const int hour = k == 1 || k == 13 ? 12 : (k - 1) % 12;
        const std::string clock = std::to_string(hour) + ":00";
        const std::string half = k <= 12 ? "AM" : "PM";
        if (k == 1)
            rows.push_back({PrintRowKind::TodaysEvents, "Today's Events"});
        else
            rows.push_back({PrintRowKind::Hour, clock + " " + half});
        for (const ScheduleItem& it : dated) {
            std::string hourText = it.Time.substr(0, 2);
            if (!hourText.empty() && hourText.back() == ':') hourText.pop_back();
            if (trimRight(it.DateTag) == key && hourText + ":00" == clock &&
                halfOfDay(it) == half && passes(it, criteria))
                rows.push_back({PrintRowKind::Dated, rowText(it, datedTimeText(it), switches)});
        }
        rows.push_back({PrintRowKind::Blank, ""});
    }
    return rows;
}

} // namespace dayprint

DayPrintout MakeDayPrintout(const fs::path& programFolder, const Date& date,
                            const PrintRowSwitches& switches, const std::string& criteria,
                            const std::array<std::string, 6>& toDo, const std::string& note) {
    DayPrintout p;
    p.caption = LongDateText(date);
    p.rows = dayprint::RowsOfDay(programFolder, date, switches, criteria);
    p.toDo = toDo;
    p.note = note;
    return p;
}

} // namespace kd
