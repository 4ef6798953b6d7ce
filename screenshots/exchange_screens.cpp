// The import window on a calendar a person might open from the desktop, on
// the real services: run it from a program folder with the folder to write into.
#include "exchange/exchange_entry.h"
#include "platform/services.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QThread>

#include <filesystem>
#include <fstream>

namespace {

// Writes a small iCalendar file into the output folder, opens the import window on it and saves a
// picture of that window. The text holds two all-day events, a weekly call with a time zone, a
// monthly event without one, and a to-do with a due date. main sets up the services, the window
// registry and the program folder before it opens the window.
const char* kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//example//holidays//EN\r\n"
    "BEGIN:VEVENT\r\nUID:1@example\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20261225\r\nSUMMARY:Christmas Day\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2@example\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20261226\r\nSUMMARY:Boxing Day\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:3@example\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=America/New_York:20261221T090000\r\nSUMMARY:Team call\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=MO\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:4@example\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART:20261201T080000\r\nSUMMARY:Rent\r\nRRULE:FREQ=MONTHLY\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:5@example\r\nDTSTAMP:20260101T000000Z\r\n"
    "DUE;VALUE=DATE:20261221\r\nSUMMARY:Buy the tree\r\nEND:VTODO\r\n"
    "END:VCALENDAR\r\n";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    kd::installQtServices();
    kd::Shell shell;
    kd::RegisterWindows(shell);
    shell.state().ProgramFolder = std::filesystem::current_path();
    const std::filesystem::path file = out / "holidays.ics";
    // Binary mode keeps the CRLF line ends as written. The unnamed stream closes at the end of
    // this statement, so the file is complete before the import window is given its path.
    std::ofstream(file, std::ios::binary) << kCalendar;
    kd::OpenImportWindow(shell, file);
    for (QWidget* w : shell.windows().openPerRequest()) {
        w->adjustSize();
        // Gives the resized window at least 20 x 20 = 400 ms to lay out and paint.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        w->grab().save(QString::fromStdString((out / "import_window.png").string()));
    }
    return 0;
}
