#pragma once

#include "schedule/day_printout.h"

// "   Print Schedule && Tasks": the day's printout on the default printer,
// at once, without a dialog.
namespace kd {

// Ends any document still open, moves the text 800 twips in from the left
// edge and prints every line of the day in Arial, then ends the document,
// titled "Kestrelday -- Schedule & Tasks <date key>". Without a printer it
// becomes a PDF file (the printer service says where).
void PrintDay(const DayPrintout& day, const std::string& dateKey);

} // namespace kd
