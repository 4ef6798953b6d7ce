/*
 * Turns a day's schedule, to-do entries and note into a list of lines, each with its own font
 * size, weight and underline. MakeDayPrintout() gathers the data, and DayPrintoutLines() lays it
 * out without touching a printer.
 */
#include "day_printout.h"

#include "store/fields.h"
#include "store/hours_mask.h"

namespace kd {

bool PrintsBold(RowKind kind) {
    return kind != RowKind::Dated && kind != RowKind::Blank;
}

std::vector<PrintedLine> DayPrintoutLines(const DayPrintout& day) {
    std::vector<PrintedLine> out;
    PrintedLine state; // the printer's font between lines
    auto print = [&](const std::string& text) {
        // The line takes a copy of the current font, so font() has to be called before the print()
        // it is meant for.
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
        // The trailing spaces lengthen the underline: "Schedule" with 55 of them is 63 characters,
        // as is "To Do List" with 53.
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
    for (const DayRow& row : day.rows) {
        if (row.kind == RowKind::Blank) {
            font(9, false, true);
            // A blank row becomes a ruled line to write on, made of underlined spaces.
            print(std::string(175, ' '));
            // Otherwise the underline would carry over to the empty line after the last row.
            state.underline = false;
        } else {
            font(9, PrintsBold(row.kind), false);
            print(row.text());
        }
    }
    print("");
    heading("To Do List", 53, false);
    for (const std::string& entry : day.toDo) {
        const std::vector<std::string> lines = splitLines(entry);
        // The tick mark's blank goes before the first line of an entry; its further lines follow
        // without one.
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

DayPrintout MakeDayPrintout(const fs::path& programFolder, const Date& date,
                            const ShowSwitches& switches, const std::string& criteria,
                            const std::array<std::string, 6>& toDo, const std::string& note) {
    DayPrintout p;
    p.caption = LongDateText(date);
    DayViewOptions o;
    o.criteria = criteria;
    o.show = switches;
    // The hours mask is read from the program folder at each call, so a changed mask shows in the
    // next printout.
    p.rows = LoadDayRows(programFolder, DateKey(date), ReadHoursMask(programFolder), o);
    p.toDo = toDo;
    p.note = note;
    return p;
}

} // namespace kd
