#pragma once

#include "contact_printout.h"

#include <QString>

#include <vector>

namespace kd {

// Ends any document still open, moves the text 800 twips in from the left
// edge, prints every line in Arial and ends the document, titled after `what`
// ("Contact Book") and today. Without a printer it becomes a PDF file (the
// printer service says where).
void PrintContactLines(const std::vector<ContactPrintLine>& lines, const QString& what);

} // namespace kd
