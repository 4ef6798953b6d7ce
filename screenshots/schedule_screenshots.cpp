// Pictures of the "Schedule & Tasks" window, its colours dialog and its
// printout, written to the folder KESTRELDAY_SCREENSHOTS names (by default
// ./screenshots). Run it under xvfb-run for the real window decorations.
#include "platform/printer_qt.h"
#include "schedule/frm_schedule_config.h"
#include "schedule/frm_todo.h"
#include "schedule_frame_fixture.h"
#include "store/schedule_store.h"
#include "support/gui_fixture.h"
#include "support/schedule_items.h"
#include "widgets/limited_text_edit.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace kd;
using kd::test::kWed;
using kd::test::MakeItem;
using kd::test::ScheduleFrame;

namespace {

QString outputFolder() {
    // The default is relative to the current folder. mkpath also creates missing parents and
    // accepts a folder that already exists.
    const QString out =
        qEnvironmentVariable("KESTRELDAY_SCREENSHOTS", QStringLiteral("screenshots"));
    QDir().mkpath(out);
    return out;
}

// Ruled paper, as the stationery folder might hold it.
void writeRuledPaper(const fs::path& file) {
    QImage paper(64, 48, QImage::Format_RGB32);
    paper.fill(QColor(252, 252, 246));
    // Draws lines at y = 23 and y = 47. Since the image is 48 high, a copy laid below it continues
    // at 71, so the 24-pixel spacing holds across the seam when the paper is tiled.
    for (int y = 23; y < 48; y += 24)
        for (int x = 0; x < 64; ++x)
            paper.setPixel(x, y, qRgb(190, 210, 236));
    // Qt takes the image format from the file's extension, and the folder must already exist.
    paper.save(QString::fromStdString(file.string()));
}

} // namespace

TEST_F(ScheduleFrame, Pictures) {
    const QString out = outputFolder();
    writeSettings();
    const fs::path month = MonthFilePath(folder(), kWed);
    kd::MustSucceed(AppendItem(month, MakeItem({.tag = kWed,
                                                .time = "9:30:00 AM",
                                                .text = "Dentist",
                                                .category = "Appointment",
                                                .mode = "ALL"})));
    // Only the tag and text are given, so the time, category and the rest come from MakeItem's
    // defaults.
    kd::MustSucceed(AppendItem(month, MakeItem({.tag = kWed, .text = "Budget review"})));
    kd::MustSucceed(AppendItem(month, MakeItem({.tag = kWed,
                                                .time = "12:00:00 AM",
                                                .text = "Sarah's birthday",
                                                .category = "Birthday",
                                                .complete = "1"})));
    kd::MustSucceed(AppendItem(month, MakeItem({.tag = kWed,
                                                .time = "2:15:00 PM",
                                                .text = "Call the bank",
                                                .category = "Business Item"})));
    // The recurring item goes into its own file, with a tag that names a weekday instead of a
    // date.
    kd::MustSucceed(
        AppendItem(RecurringFilePath(folder()), MakeItem({.tag = "EVERYWED",
                                                          .time = "7:30:00 PM",
                                                          .text = "Choir practice",
                                                          .category = "Personal Item"})));
    // The window is opened after the items are on file, so that they are there for it to load.
    frmToDo* w = open();
    // The text is typed as key events, so it takes the same path as a user's input.
    QTest::keyClicks(w->findChild<LimitedTextEdit*>("txtToDo(1)"), "Buy milk");
    QTest::keyClicks(w->findChild<LimitedTextEdit*>("txtNote"), "Bring the report to the meeting.");
    w->grab().save(out + "/schedule_both.png");

    // The printout, as a PDF in the same folder.
    qputenv("KESTRELDAY_PRINT_PDF", out.toLocal8Bit());
    QtPrinter printer;
    // The services hold a plain pointer to this local printer, so the fixture's recorder is put
    // back right after printing.
    services().printer = &printer;
    choose(w, "mnuPrint");
    services().printer = &rec.printer;
    qunsetenv("KESTRELDAY_PRINT_PDF");

    // These two buttons work as switches, and their state carries through the test: both off here,
    // the first on again for the To-Do picture, the second on again before the last one.
    clickTool(w, "Toolbar1(5)");
    clickTool(w, "Toolbar1(6)");
    w->grab().save(out + "/schedule_none.png");
    clickTool(w, "Toolbar1(5)");
    choose(w, "mnuAlignLeft");
    w->grab().save(out + "/schedule_todo_left.png");

    // Written before the dialog is opened, so that its file list can find it.
    writeRuledPaper(folder() / "stationery" / "Ruled.png");
    clickTool(w, "Toolbar4(1)");
    frmScheduleConfig* d = w->configDialog();
    // A failed ASSERT leaves the test at once, which keeps the lines below from using a null
    // dialog.
    ASSERT_TRUE(d);
    auto* files = d->findChild<QListWidget*>("File1");
    // The ruled paper must be the only file listed, so row 0 is certain to be it.
    ASSERT_EQ(files->count(), 1);
    files->setCurrentRow(0);
    d->findChild<QSlider*>("SliderTblue")->setValue(110);
    d->grab().save(out + "/schedule_config_stationery.png");
    d->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    // Lets the newly chosen tab be laid out and painted before the picture is taken.
    test::processEvents();
    d->grab().save(out + "/schedule_config_colors.png");
    d->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(0);
    // The dialog is finished before the window is photographed again, so the last picture shows
    // the window with the chosen paper and slider value applied.
    d->doDone();
    test::processEvents();
    clickTool(w, "Toolbar1(6)");
    w->grab().save(out + "/schedule_stationery.png");
}
