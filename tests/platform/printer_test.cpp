/*
 * Checks that printouts reach their destination as the right documents, with the right lines and
 * titles. A printout is a run of title, margin, font and line calls closed by endDoc. The
 * recording printer keeps these calls in lists, while QtPrinter writes PDF files that are read
 * back with the tools pdftotext and pdfinfo. Where QtPrinter sends its output depends on
 * KESTRELDAY_PRINT_PDF, which names a folder, and otherwise on a PrinterSetup that supplies a
 * printer, or none, and a documents folder. Tests that use a PrinterSetup therefore unset the
 * variable first.
 */
#include "contacts/print_contacts.h"
#include "platform/printer_qt.h"
#include "schedule/print_day.h"
#include "support/fake_clock.h"
#include "support/recording.h"

#include <QFileInfo>
#include <QPrinter>

#include <QDir>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kd {
namespace {

// Sets an environment variable for one scope.
class EnvScope {
public:
    // The old state is read in the initialiser list, before the body changes the variable. A null
    // value unsets it for the scope, while an empty value that is not null still goes to qputenv.
    EnvScope(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    QByteArray saved_;
    // Needed because the saved bytes are empty both for a variable that was not set and for one
    // set to nothing.
    bool had_;
};

TEST(RecordingPrinter, KeepsEachLineWithItsFontMarginAndDocument) {
    RecordingServices rec;
    PrinterService& p = *services().printer;
    // Printouts start by ending whatever document came before, so an endDoc with nothing printed
    // must be accepted. The recorder counts it all the same.
    p.endDoc();
    p.setLeftMargin(-800);
    p.setFont(QStringLiteral("Arial"), 14, true, true);
    p.printLine(QStringLiteral("Title"));
    p.setFont(QStringLiteral("Arial"), 9, false, false);
    p.printLine(QString());
    p.printLine(QStringLiteral("body"));
    p.endDoc();
    p.endDoc();
    p.printLine(QStringLiteral("second"));
    QLabel shown(QStringLiteral("x"));
    // Goes to the list of images and not to the lines, which is why four lines are expected below:
    // the title, the empty one, the body and "second".
    p.printWindowImage(&shown);

    ASSERT_EQ(rec.printer.lines.size(), 4u);
    const auto& t = rec.printer.lines[0];
    EXPECT_EQ(t.text, QStringLiteral("Title"));
    EXPECT_EQ(t.font, QStringLiteral("Arial"));
    EXPECT_EQ(t.size, 14);
    EXPECT_TRUE(t.bold);
    EXPECT_TRUE(t.underline);
    EXPECT_EQ(t.scaleLeft, -800);
    // The number equals the endDoc calls made so far: one before "Title", and three before
    // "second", as the two in a row both count.
    EXPECT_EQ(t.document, 1);
    EXPECT_TRUE(rec.printer.lines[1].text.isEmpty());
    EXPECT_FALSE(rec.printer.lines[2].bold);
    EXPECT_EQ(rec.printer.lines[2].size, 9);
    EXPECT_EQ(rec.printer.lines[3].document, 3);
    EXPECT_EQ(rec.printer.endDocs, 3);
    ASSERT_EQ(rec.printer.images.size(), 1u);
    EXPECT_EQ(rec.printer.images[0], &shown);
    EXPECT_GT(p.pageWidth(), 0);
    EXPECT_GT(p.pageHeight(), p.pageWidth());
}

// Returns the text of a PDF by running pdftotext, where "-" sends the result to standard output.
// If the tool cannot start or takes over 30 seconds the text is empty, so a check for a missing
// word passes then and needs one for a present word beside it.
QString pdfText(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000)) return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

TEST(QtPrinter, PrintsToPdfOneDocumentPerPrintout) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Set before the printer is made. It is declared after the folder, so the variable is put back
    // before the folder is deleted.
    EnvScope pdf("KESTRELDAY_PRINT_PDF", out.path().toLocal8Bit());

    QtPrinter printer;
    // Letter or A4 less margins, in twips.
    EXPECT_GT(printer.pageWidth(), 9000);
    // A twip is 1/1440 inch, so the limits are about 6.25 by 9 inches. Letter paper is 12240 by
    // 15840 twips before its margins are taken off.
    EXPECT_GT(printer.pageHeight(), 13000);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty())
        << "measuring the page made a file";

    // Each printout begins and ends by ending the document.
    printer.endDoc();
    printer.setLeftMargin(-800);
    printer.setFont(QStringLiteral("Arial"), 14, true, false);
    printer.printLine(QStringLiteral("Schedule for Monday, December 21, 2026"));
    printer.setFont(QStringLiteral("Arial"), 10, false, false);
    printer.printLine(QString());
    printer.printLine(QStringLiteral("9:00 AM Dentist"));
    printer.endDoc();
    // Taken now, since the path changes with the next printout.
    const QString first = printer.lastPdfPath();

    printer.endDoc();
    printer.setFont(QStringLiteral("Arial"), 10, false, true);
    printer.printLine(QStringLiteral("Ann Lee 555-0100"));
    printer.endDoc();
    const QString second = printer.lastPdfPath();

    EXPECT_NE(first, second);
    // Two files although endDoc was called four times: ending a document in which nothing was
    // printed makes no file.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
    const QString a = pdfText(first), b = pdfText(second);
    EXPECT_TRUE(a.contains(QStringLiteral("Schedule for Monday, December 21, 2026")))
        << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("9:00 AM Dentist"))) << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("Ann Lee")));
    EXPECT_TRUE(b.contains(QStringLiteral("Ann Lee 555-0100"))) << b.toStdString();
    EXPECT_FALSE(b.contains(QStringLiteral("Dentist")));
    // The title line comes before the item line.
    EXPECT_LT(a.indexOf(QStringLiteral("Schedule for")), a.indexOf(QStringLiteral("Dentist")));
}

// Looks for the line of pdfinfo's output that starts with "Title:", cuts off those six characters
// and trims the padding. No such line, or a tool that fails, gives an empty string.
QString pdfTitle(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {pdf});
    if (!run.waitForFinished(30000)) return {};
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Title:")) return line.mid(6).trimmed();
    return {};
}

// A setup with no printer, or with one that writes where it is told, and a
// documents folder of the test's own.
PrinterSetup setupFor(const QTemporaryDir& docs, std::optional<QString> printerFile) {
    PrinterSetup s;
    // The lambda runs after this function has returned, so it holds its own copy of the file name.
    // A null pointer tells the caller that there is no printer, and otherwise each call makes a
    // new one.
    s.systemPrinter = [printerFile]() -> std::unique_ptr<QPrinter> {
        if (!printerFile) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(*printerFile);
        return p;
    };
    // Only the path is put together here. The folder does not exist yet, so the printer has to
    // create it before it can write there.
    const QString folder = docs.filePath(QStringLiteral("Documents"));
    s.documentsFolder = [folder] { return folder; };
    return s;
}

TEST(QtPrinter, WithNoPrinterEachPrintoutIsAPdfInTheDocumentsFolderAndTheUserIsTold) {
    // A null value unsets the variable, so a folder set in the tester's own environment cannot
    // draw the files away from the documents folder.
    EnvScope pdf("KESTRELDAY_PRINT_PDF", QByteArray());
    RecordingServices rec;
    QTemporaryDir docs;
    QtPrinter printer(setupFor(docs, std::nullopt));
    const QString title = QStringLiteral("Kestrelday -- Schedule & Tasks 12-22-2026");
    // The same title is printed twice, so the second file needs another name: it gets " (2)"
    // before the extension.
    for (int i = 0; i < 2; ++i) {
        printer.endDoc();
        printer.setTitle(title);
        EXPECT_GT(printer.pageWidth(), 0) << "a page to lay the printout out on";
        printer.printLine(QStringLiteral("Dentist"));
        printer.endDoc();
    }
    const QString first = docs.filePath("Documents/" + title + ".pdf");
    const QString second = docs.filePath("Documents/" + title + " (2).pdf");
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_TRUE(QFileInfo::exists(second)) << "an earlier one is never overwritten";
    EXPECT_EQ(pdfTitle(first), title);
    EXPECT_TRUE(pdfText(first).contains("Dentist"));
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains("no printer"));
    EXPECT_TRUE(rec.messages.shown[0].text.endsWith(first))
        << rec.messages.shown[0].text.toStdString();
    EXPECT_TRUE(rec.messages.shown[1].text.endsWith(second));

    // A title that names folders stays one file in the documents folder.
    printer.setTitle(QStringLiteral("../up/and away"));
    printer.printLine(QStringLiteral("x"));
    printer.endDoc();
    EXPECT_TRUE(QFileInfo::exists(docs.filePath("Documents/_..-up-and away.pdf")));
}

TEST(QtPrinter, APrintJobCarriesItsTitleAndAFailingPrinterIsTold) {
    EnvScope pdf("KESTRELDAY_PRINT_PDF", QByteArray());
    RecordingServices rec;
    QTemporaryDir docs;
    const QString job = docs.filePath(QStringLiteral("job.pdf"));
    {
        // The inner block destroys the printer before the file is read back below.
        QtPrinter printer(setupFor(docs, job));
        printer.setTitle(QStringLiteral("Kestrelday -- Deskslip 12-22-2026"));
        printer.printLine(QStringLiteral("note"));
        printer.endDoc();
    }
    EXPECT_EQ(pdfTitle(job), "Kestrelday -- Deskslip 12-22-2026");
    EXPECT_TRUE(rec.messages.shown.empty()) << "a printout that reached its printer says nothing";

    // A printer that cannot take the job: told once, not once a line.
    QtPrinter broken(setupFor(docs, QStringLiteral("/nonexistent/folder/job.pdf")));
    broken.printLine(QStringLiteral("a"));
    broken.printLine(QStringLiteral("b"));
    broken.endDoc();
    // Two lines and an endDoc follow the failure, yet one message is expected in all, as the
    // working printer above gave none.
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text.toStdString(),
              "The printout could not be started on the printer.");
}

TEST(PrintoutTitles, EachPrintoutNamesItselfAndItsDate) {
    RecordingServices rec;
    // The clock stands on the 22nd while PrintDay is given the 23rd. The two titles therefore show
    // where each date comes from: the schedule uses the day it prints, and the contact list uses
    // today.
    FakeClock clock({{2026, 12, 22}, 9, 0, 0});
    setClock(&clock);
    PrintDay(DayPrintout{}, "12-23-2026");
    PrintContactLines({}, QStringLiteral("Contact Book"));
    EXPECT_EQ(rec.printer.titles, QStringList({"Kestrelday -- Schedule & Tasks 12-23-2026",
                                               "Kestrelday -- Contact Book 12-22-2026"}));
    // The clock is a local object, so it must be taken out of use before the test ends.
    setClock(nullptr);
}

} // namespace
} // namespace kd
