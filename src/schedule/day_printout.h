#pragma once

#include "schedule/day_rows.h"
#include "store/dates.h"
#include "store/storage.h"

#include <array>
#include <string>
#include <vector>

// The printout of one day: the date caption, the day list as shown, the six
// To-Do entries and the note, as lines with their fonts. Text is record text
// (Windows-1252 bytes).
namespace kd {

// Header, recurring, hour and today's-events rows print in bold; dated item
// rows and blank rows do not.
bool PrintsBold(RowKind kind);

struct DayPrintout {
    std::string caption;             // the date caption, "Wednesday, September 29, 1998"
    DayRows rows;                    // the day list as shown, top to bottom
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

// The printout of a date from the files and the typed To-Do entries and note.
// The rows are the day list's own (LoadDayRows with the hours mask).
DayPrintout MakeDayPrintout(const fs::path& programFolder, const Date& date,
                            const ShowSwitches& switches, const std::string& criteria,
                            const std::array<std::string, 6>& toDo, const std::string& note);

} // namespace kd
