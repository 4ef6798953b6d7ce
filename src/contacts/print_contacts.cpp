/*
 * Sends prepared contact lines to the printer service as one document, each line bringing its own
 * size, bold and underline.
 */
#include "print_contacts.h"

#include "platform/ansi_qt.h"
#include "platform/services.h"

namespace kd {

void PrintContactLines(const std::vector<ContactPrintLine>& lines, const QString& what) {
    PrinterService* printer = services().printer;
    // With no printer service the call does nothing.
    if (!printer) return;
    printer->endDoc();
    printer->setTitle(PrintoutTitle(what));
    printer->setLeftMargin(-800);
    const QString arial = QStringLiteral("Arial");
    for (const ContactPrintLine& line : lines) {
        printer->setFont(arial, line.size, line.bold, line.underline);
        printer->printLine(toQString(line.text));
    }
    printer->endDoc();
}

} // namespace kd
