#include "platform/printer_qt.h"
#include "support/recording.h"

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
    const char* name_;
    QByteArray saved_;
    bool had_;
};

TEST(RecordingPrinter, KeepsEachLineWithItsFontMarginAndDocument) {
    RecordingServices rec;
    PrinterService& p = *services().printer;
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
    p.printWindowImage(&shown);

    ASSERT_EQ(rec.printer.lines.size(), 4u);
    const auto& t = rec.printer.lines[0];
    EXPECT_EQ(t.text, QStringLiteral("Title"));
    EXPECT_EQ(t.font, QStringLiteral("Arial"));
    EXPECT_EQ(t.size, 14);
    EXPECT_TRUE(t.bold);
    EXPECT_TRUE(t.underline);
    EXPECT_EQ(t.scaleLeft, -800);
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
    EnvScope pdf("KESTRELDAY_PRINT_PDF", out.path().toLocal8Bit());

    QtPrinter printer;
    // Letter or A4 less margins, in twips.
    EXPECT_GT(printer.pageWidth(), 9000);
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
    const QString first = printer.lastPdfPath();

    printer.endDoc();
    printer.setFont(QStringLiteral("Arial"), 10, false, true);
    printer.printLine(QStringLiteral("Ann Lee 555-0100"));
    printer.endDoc();
    const QString second = printer.lastPdfPath();

    EXPECT_NE(first, second);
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

TEST(QtPrinter, WithoutPrinterOrPdfSettingNothingHappens) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    EnvScope pdf("KESTRELDAY_PRINT_PDF", QByteArray());
    QtPrinter printer;
    printer.endDoc();
    printer.setLeftMargin(-800);
    printer.setFont(QStringLiteral("Arial"), 12, true, false);
    printer.printLine(QStringLiteral("lost"));
    QLabel shown(QStringLiteral("x"));
    printer.printWindowImage(&shown);
    EXPECT_EQ(printer.pageWidth(), 0);
    EXPECT_EQ(printer.pageHeight(), 0);
    printer.endDoc();
    EXPECT_TRUE(printer.lastPdfPath().isEmpty());
}

} // namespace
} // namespace kd
