// Pictures of the Appointment Calendar and its printed month, written to the
// folder KESTRELDAY_SCREENSHOTS names (by default ./screenshots). Run it under
// xvfb-run for the real window decorations.
#include "calendar_fixture.h"
#include "platform/printer_qt.h"

#include <QComboBox>
#include <QDir>

using namespace kd;
using kd::test::CalendarFrame;

namespace {

QString outputFolder() {
    const QString out =
        qEnvironmentVariable("KESTRELDAY_SCREENSHOTS", QStringLiteral("screenshots"));
    QDir().mkpath(out);
    return out;
}

} // namespace

TEST_F(CalendarFrame, Pictures) {
    const QString out = outputFolder();
    fillMonth();
    frmAppointments* w = open();
    hover(w, 5);
    w->grab().save(out + "/calendar_quickscan.png");

    // The month as printed, as a PDF in the same folder.
    qputenv("KESTRELDAY_PRINT_PDF", out.toLocal8Bit());
    QtPrinter printer;
    services().printer = &printer;
    choose(w, "mnuPrint");
    printer.endDoc();
    services().printer = &rec.printer;
    qunsetenv("KESTRELDAY_PRINT_PDF");

    clickTool(w, "Toolbar3(1)");
    chooseEntry(w->findChild<QComboBox*>("cmbCategory"), "Meeting");
    w->grab().save(out + "/calendar_meetings.png");
}
