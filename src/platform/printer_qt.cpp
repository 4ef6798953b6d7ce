/*
 * Prints lines of text and pictures of windows through a QPainter, on a printer or into a PDF
 * file. The first output opens the document through begin(), which takes its device from
 * makePrinter(); later output reuses that device until endDoc() closes it. Text and pictures share
 * y_, the next free position in device pixels, and move to a new page by it. Page sizes can be
 * asked for with no document open.
 */
#include "printer_qt.h"

#include "store/dates.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

namespace kd {

namespace {

QString printerNamed(const QString& name) {
    return name.isEmpty() ? QStringLiteral("the printer")
                          : QStringLiteral("the printer \"%1\"").arg(name);
}

} // namespace

QString PrintoutTitle(const QString& what, const std::string& dateKey) {
    const std::string date = dateKey.empty() ? DateKey(clock().today()) : dateKey;
    return QStringLiteral("Kestrelday -- ") + what + QChar(' ') + QString::fromStdString(date);
}

PrinterSetup PrinterSetup::System() {
    PrinterSetup s;
    s.systemPrinter = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // A null printer sends makePrinter() on to its PDF file in the documents folder.
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
    s.documentsFolder = [] {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return docs.isEmpty() ? QDir::homePath() : docs;
    };
    return s;
}

QtPrinter::QtPrinter(PrinterSetup setup) : setup_(std::move(setup)) {
    font_ = QFont(QStringLiteral("Arial"), 10);
}
QtPrinter::~QtPrinter() {
    endDoc();
}

// Tries the folder from the environment first, then the system printer, then a PDF in the
// documents folder. Only the last sets savedForNoPrinter_, which picks the wording of the messages
// in begin() and endDoc().
std::unique_ptr<QPrinter> QtPrinter::makePrinter() {
    const QString pdfFolder = qEnvironmentVariable("KESTRELDAY_PRINT_PDF");
    if (!pdfFolder.isEmpty()) {
        QDir().mkpath(pdfFolder);
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        // The time in the name counts whole seconds, so the serial keeps apart two files made
        // within the same second.
        static int serial = 0;
        lastPdf_ = QDir(pdfFolder).filePath(
            QStringLiteral("kestrelday-%1-%2.pdf")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
                .arg(++serial));
        p->setOutputFileName(lastPdf_);
        p->setDocName(titleOrDefault());
        return p;
    }
    savedForNoPrinter_ = false;
    if (std::unique_ptr<QPrinter> p = setup_.systemPrinter ? setup_.systemPrinter() : nullptr) {
        p->setDocName(titleOrDefault());
        return p;
    }
    // No printer: a PDF file the user is told of.
    const QString folder = setup_.documentsFolder ? setup_.documentsFolder() : QDir::homePath();
    QDir().mkpath(folder);
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    lastPdf_ = freePdfName(folder);
    p->setOutputFileName(lastPdf_);
    p->setDocName(titleOrDefault());
    savedForNoPrinter_ = true;
    return p;
}

QString QtPrinter::titleOrDefault() const {
    if (!title_.isEmpty()) return title_;
    return QStringLiteral("Kestrelday");
}

// The title as a file name (no folder separators), numbered when taken.
QString QtPrinter::freePdfName(const QString& folder) const {
    QString base = titleOrDefault();
    base.replace(QChar('/'), QChar('-')).replace(QChar('\\'), QChar('-'));
    // A leading dot would make the file hidden on Unix.
    if (base.startsWith(QChar('.'))) base.prepend(QChar('_'));
    const QDir dir(folder);
    QString name = dir.filePath(base + QStringLiteral(".pdf"));
    // Counting starts at 2: with "Kestrelday.pdf" taken, the next name is "Kestrelday (2).pdf".
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return name;
}

void QtPrinter::setTitle(const QString& title) {
    title_ = title;
}

double QtPrinter::twipsToDevice() const {
    return printer_ ? printer_->resolution() / 1440.0 : 1.0;
}

// Opens the document on first use and just returns true while it is open. After a failed start
// failed_ refuses further output until endDoc() clears it.
bool QtPrinter::begin() {
    if (painter_) return true;
    if (failed_) return false;
    printer_ = makePrinter();
    if (!printer_) return false;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Told once; the document's further lines go nowhere.
        failed_ = true;
        // Built before the resets below, as it asks printer_ for its name.
        const QString where = savedForNoPrinter_ ? QStringLiteral("the PDF file %1").arg(lastPdf_)
                                                 : printerNamed(printer_->printerName());
        painter_.reset();
        printer_.reset();
        if (services().messages)
            services().messages->ok(
                nullptr, QStringLiteral("The printout could not be started on %1.").arg(where));
        return false;
    }
    y_ = 0;
    return true;
}

// Ending the painter completes the job, and its result and the printer's state choose the message.
// The text is put together while printer_ and the flags still hold, but shown only after the
// reset, so code that runs while the box is open finds no document. Font and left margin are kept
// for the next document.
void QtPrinter::endDoc() {
    const bool open = painter_ != nullptr;
    const bool ended = open && painter_->end();
    const bool printerFailed = open && printer_->printerState() == QPrinter::Error;
    QString told;
    if (open && savedForNoPrinter_ && ended)
        told = QStringLiteral("There is no printer, so the printout was saved as a PDF file:\n%1")
                   .arg(QDir::toNativeSeparators(lastPdf_));
    else if (open && (!ended || printerFailed))
        told = savedForNoPrinter_
                   ? QStringLiteral("The printout could not be saved as %1.").arg(lastPdf_)
                   : QStringLiteral("The printout could not be sent to %1.")
                         .arg(printerNamed(printer_->printerName()));
    // The painter goes first, because it paints on the printer.
    painter_.reset();
    printer_.reset();
    y_ = 0;
    title_.clear();
    failed_ = false;
    savedForNoPrinter_ = false;
    if (!told.isEmpty() && services().messages) services().messages->ok(nullptr, told);
}

void QtPrinter::setLeftMargin(int scaleLeft) {
    scaleLeft_ = scaleLeft;
}

void QtPrinter::setFont(const QString& name, double points, bool bold, bool underline) {
    font_ = QFont(name);
    // Qt needs a point size above zero, so zero or less becomes 10.
    font_.setPointSizeF(points > 0 ? points : 10);
    font_.setBold(bold);
    font_.setUnderline(underline);
}

void QtPrinter::printLine(const QString& text) {
    if (!begin()) return;
    painter_->setFont(font_);
    // Measured for the printer, not the screen, so heights are in the same pixels as the page and
    // y_.
    QFontMetricsF fm(font_, printer_.get());
    const QRectF page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    if (y_ + fm.height() > page.height() && y_ > 0) {
        printer_->newPage();
        y_ = 0;
    }
    // The sign is turned round: -800 at 600 dpi gives 800 * 600 / 1440, about 333 pixels to the
    // right.
    const double x = -scaleLeft_ * twipsToDevice();
    painter_->save();
    painter_->setClipRect(QRectF(0, 0, page.width(), page.height()));
    // drawText() takes the baseline, so the ascent is added to keep y_ the top of the line.
    painter_->drawText(QPointF(x, y_ + fm.ascent()), text);
    painter_->restore();
    y_ += fm.lineSpacing();
}

// Measures the open document's printer, or else a temporary one from makePrinter(), which
// overwrites lastPdf_ and savedForNoPrinter_.
QSizeF QtPrinter::printableInches() {
    // Asking for the size must not change what the last print left behind.
    const QString keep = lastPdf_;
    const bool keepNoPrinter = savedForNoPrinter_;
    std::unique_ptr<QPrinter> probe = printer_ ? nullptr : makePrinter();
    lastPdf_ = keep;
    savedForNoPrinter_ = keepNoPrinter;
    QPrinter* p = printer_ ? printer_.get() : probe.get();
    if (!p) return {};
    return p->pageLayout().paintRect(QPageLayout::Inch).size();
}

int QtPrinter::pageWidth() {
    // Inches to twips: 8 inches give 11520.
    return qRound(printableInches().width() * 1440);
}

int QtPrinter::pageHeight() {
    return qRound(printableInches().height() * 1440);
}

void QtPrinter::printWindowImage(QWidget* window) {
    if (!window || !begin()) return;
    const QRectF page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    if (y_ > 0) {
        printer_->newPage();
        y_ = 0;
    }
    // The window as large on paper as its twips say: its pixels at its own
    // logical resolution, cut down to the page when larger.
    const double dpi = window->logicalDpiX() > 0 ? window->logicalDpiX() : 96.0;
    // A window 960 pixels wide at 96 dpi is 10 inches, so 6000 pixels at 600 dpi; on a page 4800
    // wide it shrinks to fit.
    QSizeF size = QSizeF(window->size()) * (printer_->resolution() / dpi);
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    // Drawn at three times the screen's resolution, so its text stays sharp
    // on paper; a window never shown is drawn all the same.
    constexpr qreal kSharpness = 3;
    QImage shot(window->size() * kSharpness, QImage::Format_RGB32);
    // With the ratio set, render() works in the window's own coordinates yet fills the larger
    // image.
    shot.setDevicePixelRatio(kSharpness);
    shot.fill(Qt::white);
    window->render(&shot);
    painter_->drawImage(QRectF(QPointF(0, 0), size), shot);
    // Marks the page as full, so the next line or picture starts a new one.
    y_ = page.height();
}

} // namespace kd
