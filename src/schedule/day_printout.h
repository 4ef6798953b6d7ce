#pragma once

#include "store/dates.h"
#include "store/storage.h"

#include <array>
#include <string>
#include <vector>

// The printout of one day: the date caption, the day list as shown, the six
// To-Do entries and the note, as lines with their fonts. Text is record text
// (Windows-1252 bytes).
namespace kd {

enum class PrintRowKind { Header, Recurring, Hour, TodaysEvents, Dated, Blank };

struct PrintRow {
    PrintRowKind kind = PrintRowKind::Blank;
    std::string text;
    // Header, recurring, hour and today's-events rows print in bold.
    bool printsBold() const { return kind != PrintRowKind::Dated && kind != PrintRowKind::Blank; }
};

struct DayPrintout {
    std::string caption;             // the date caption, "Wednesday, September 29, 1998"
    std::vector<PrintRow> rows;      // the day list, top to bottom
    std::array<std::string, 6> toDo; // txtToDo(1..6) as typed
    std::string note;                // txtNote as typed
};

struct PrintedLine {
    std::string text;
    double size = 9;
    bool bold = false;
    bool underline = false;
    friend bool operator==(const PrintedLine&, const PrintedLine&) = default;
};

// Every line of the printout, top to bottom, all in Arial.
std::vector<PrintedLine> DayPrintoutLines(const DayPrintout& day);

// The rows of a day straight from the files, as the day list builds them:
// the header, the recurring items of that weekday, a blank row, then each
// shown hour with its items and a blank row.
struct PrintRowSwitches {
    bool categories = false; // Toolbar3 button 1
    bool alarms = false;     // button 2
    bool exactTimes = false; // button 3
};
namespace dayprint {
// The 24 characters of the hours mask from \config\glob.vqc record 4.
std::string HoursMask(const fs::path& programFolder);
std::vector<PrintRow> RowsOfDay(const fs::path& programFolder, const Date& date,
                                const PrintRowSwitches& switches,
                                const std::string& criteria = "ALL ITEMS");
} // namespace dayprint

// The printout of a date from the files and the typed To-Do entries and note.
DayPrintout MakeDayPrintout(const fs::path& programFolder, const Date& date,
                            const PrintRowSwitches& switches, const std::string& criteria,
                            const std::array<std::string, 6>& toDo, const std::string& note);

} // namespace kd
