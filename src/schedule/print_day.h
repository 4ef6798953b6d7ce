#pragma once

#include "schedule/day_printout.h"

// "   Print Schedule && Tasks": the day's printout on the default printer,
// at once, without a dialog.
namespace kd {

// Ends any document still open, moves the text 800 twips in from the left
// edge and prints every line of the day in Arial, then ends the document.
// Without a printer nothing is printed and nothing else happens.
void PrintDay(const DayPrintout& day);

} // namespace kd
