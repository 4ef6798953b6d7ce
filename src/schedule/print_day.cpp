/*
 * Sends the lines of a day to the printer service as one document, and does nothing if there is no
 * such service. Each line carries its own size, bold and underline, so the font is set before
 * every line.
 */
#include "print_day.h"

#include "platform/ansi_qt.h"
#include "platform/services.h"

namespace kd {

void PrintDay(const DayPrintout& day, const std::string& dateKey) {
    PrinterService* printer = services().printer;
    if (!printer) return;
    printer->endDoc();
    printer->setTitle(PrintoutTitle(QStringLiteral("Schedule & Tasks"), dateKey));
    printer->setLeftMargin(-800);
    const QString arial = QStringLiteral("Arial");
    for (const PrintedLine& line : DayPrintoutLines(day)) {
        printer->setFont(arial, line.size, line.bold, line.underline);
        printer->printLine(toQString(line.text));
    }
    printer->endDoc();
}

} // namespace kd
