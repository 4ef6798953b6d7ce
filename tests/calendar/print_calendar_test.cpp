// "   Print Calendar": a hidden page of its own per print, copied from the
// calendar as it is shown, printed as one page.
#include "calendar/frm_printer.h"
#include "calendar_fixture.h"
#include "platform/printer_qt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kd;
using kd::test::processEvents;

namespace {

using PrintCalendar = test::CalendarFrame;

// What the page held while it was printed.
struct PrintedPage {
    // A QPointer turns null when its widget is destroyed, so a test can still ask about the page
    // after it is gone. The other fields are copies, because the page's labels go with it.
    QPointer<QWidget> window;
    QString name, caption, title;
    // These defaults, and the -1 below, are the opposite of what the test expects, so a value left
    // unfilled fails the checks.
    bool visible = true, neverOnScreen = false;
    QSize size;
    int documentsEnded = -1;
    QStringList headers;
    std::array<QString, 42> captions;
    std::array<QColor, 42> colours;
    QFont titleFont, headerFont, cellFont;
    QColor titleBack, headerBack;
};

// Must run while the page is alive, so it is called from the printer's image callback. The
// findChild results are used unchecked: each label must keep its object name, or the capture
// dereferences null.
PrintedPage Capture(QWidget* page, const RecordingPrinter& printer) {
    PrintedPage p;
    p.window = page;
    p.name = page->objectName();
    p.caption = page->windowTitle();
    p.visible = page->isVisible();
    p.neverOnScreen = page->testAttribute(Qt::WA_DontShowOnScreen);
    p.size = page->size();
    p.documentsEnded = printer.endDocs;
    // Index 7 of Label1 is the month title; 0 to 6 are the weekday headers read below.
    auto* title = page->findChild<QLabel*>("Label1(7)");
    p.title = title->text();
    p.titleFont = title->font();
    p.titleBack = title->palette().color(QPalette::Window);
    for (int i = 0; i < 7; ++i)
        p.headers << page->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i))->text();
    auto* h = page->findChild<QLabel*>("Label1(0)");
    p.headerFont = h->font();
    p.headerBack = h->palette().color(QPalette::Window);
    for (int c = 0; c < 42; ++c) {
        auto* cell = page->findChild<QLabel*>(QStringLiteral("dateBox(%1)").arg(c));
        p.captions[static_cast<std::size_t>(c)] = cell->text();
        p.colours[static_cast<std::size_t>(c)] = cell->palette().color(QPalette::Window);
        if (c == 1) p.cellFont = cell->font();
    }
    return p;
}

TEST_F(PrintCalendar, PrintsTheMonthAsShownOnAPageOfItsOwn) {
    fillMonth();
    frmAppointments* w = open();
    hover(w, 12);
    std::vector<PrintedPage> pages;
    // The callback stays installed for the second print too, so pages grows by one entry per
    // print.
    rec.printer.onImage = [&](QWidget* page) { pages.push_back(Capture(page, rec.printer)); };
    choose(w, "mnuPrint");

    ASSERT_EQ(pages.size(), 1u);
    // A reference into the vector: the second print's push_back may move the elements, so p must
    // not be used after that print.
    const PrintedPage& p = pages[0];
    EXPECT_EQ(p.name, "frmPrinter");
    EXPECT_EQ(p.caption, "Print Sample");
    EXPECT_FALSE(p.visible);
    EXPECT_TRUE(p.neverOnScreen);
    // The count was copied during the print, hence 1 here, while the live counter has reached 2 by
    // now. The second print adds two more, making 4.
    EXPECT_EQ(p.documentsEnded, 1) << "any open document is ended first";
    EXPECT_EQ(rec.printer.endDocs, 2) << "and the page's own after it";
    EXPECT_EQ(p.size, QSize(TwipsToPixels(rec.printer.width - 750),
                            TwipsToPixels(rec.printer.height - 2000)));

    EXPECT_EQ(p.title, "March 1999");
    EXPECT_EQ(p.headers, (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(p.titleBack, QColor(192, 255, 192));
    EXPECT_EQ(p.headerBack, QColor(192, 192, 192));
    EXPECT_DOUBLE_EQ(p.titleFont.pointSizeF(), 14.25);
    EXPECT_DOUBLE_EQ(p.headerFont.pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(p.cellFont.pointSizeF(), 15.75);
    EXPECT_TRUE(p.cellFont.bold());
    for (int c = 0; c < 42; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(p.captions[static_cast<std::size_t>(c)], cell(w, c)->text());
        EXPECT_EQ(p.colours[static_cast<std::size_t>(c)], colour(w, c));
    }
    EXPECT_EQ(p.captions[5], " 5\n\n") << "day numbers only";
    EXPECT_EQ(p.colours[5], QColor(0, 180, 240));
    EXPECT_EQ(p.colours[10], QColor(255, 255, 192));
    EXPECT_EQ(p.colours[12], QColor(255, 255, 0)) << "the quick scan's cell prints yellow";

    // The page may be deleted through the event loop, so events run before the pointer is checked.
    processEvents();
    EXPECT_FALSE(p.window) << "the page is closed once printed";

    // Each print makes a page of its own.
    choose(w, "mnuPrint");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(rec.printer.endDocs, 4);
    processEvents();
    EXPECT_FALSE(pages[1].window);
}

TEST_F(PrintCalendar, WithoutAPrinterNothingHappens) {
    frmAppointments* w = open();
    // A page of zero size stands for having no printer. The command must then stop before its
    // first endDoc, so the count stays 0.
    rec.printer.width = 0;
    rec.printer.height = 0;
    choose(w, "mnuPrint");
    EXPECT_TRUE(rec.printer.images.empty());
    EXPECT_EQ(rec.printer.endDocs, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.messages.shown.empty());
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Counts the pixels of a colour, give or take a little for the PDF's rendering.
int Pixels(const QImage& img, QColor c) {
    // Each channel may be off by up to 7. The colours counted below differ by at least 63 in some
    // channel, so no pixel counts for two of them.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 8 && std::abs(p.green() - c.green()) < 8 &&
                std::abs(p.blue() - c.blue()) < 8)
                ++n;
        }
    return n;
}

TEST_F(PrintCalendar, OnePdfPageShowsTheGridInItsColours) {
    if (Tool("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Set before the printer is constructed and removed only after endDoc, so the variable holds
    // for the whole print.
    qputenv("KESTRELDAY_PRINT_PDF", out.path().toLocal8Bit());
    QtPrinter printer;
    services().printer = &printer;

    fillMonth();
    frmAppointments* w = open();
    hover(w, 12);
    choose(w, "mnuPrint");
    printer.endDoc();
    qunsetenv("KESTRELDAY_PRINT_PDF");
    const QString pdf = printer.lastPdfPath();
    ASSERT_FALSE(pdf.isEmpty());

    // With -singlefile, pdftoppm adds only ".png" to this root, without a page number, which gives
    // the name loaded below.
    const QString png = out.filePath(QStringLiteral("page"));
    QProcess run;
    run.start(Tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                 QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1)
        << "one document";

    // The highlights (four cells), today, the yellow cell, the title and headers.
    const int cellArea = page.width() * page.height() / 60;
    // An image of 510 by 660 pixels gives a cellArea of 5610, so blue needs over 11220 pixels and
    // the two yellows over 1870 each. Asking for half of the four highlighted cells leaves room
    // for digits and margins.
    EXPECT_GT(Pixels(page, QColor(0, 180, 240)), 2 * cellArea);
    EXPECT_GT(Pixels(page, QColor(255, 255, 192)), cellArea / 3);
    EXPECT_GT(Pixels(page, QColor(255, 255, 0)), cellArea / 3);
    EXPECT_GT(Pixels(page, QColor(192, 255, 192)), 0);
    EXPECT_GT(Pixels(page, QColor(192, 192, 192)), 0);
}

} // namespace
