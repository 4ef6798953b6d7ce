#pragma once

#include "contact_printout.h"

#include <vector>

namespace kd {

// Ends any document still open, moves the text 800 twips in from the left
// edge, prints every line in Arial and ends the document. Without a printer
// nothing is printed and nothing else happens.
void PrintContactLines(const std::vector<ContactPrintLine>& lines);

} // namespace kd
