#pragma once

#include "services.h"

#include <QFont>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace kd {

// Where printouts go: the system's printer (nothing when there is none) and
// the folder of the PDF files made when there is none.
struct PrinterSetup {
    std::function<std::unique_ptr<QPrinter>()> systemPrinter;
    std::function<QString()> documentsFolder;
    // The default printer and the user's documents folder.
    static PrinterSetup System();
};

// The system's default printer, or a PDF file in the folder that
// KESTRELDAY_PRINT_PDF names. With no printer, a printout becomes a PDF file
// in the documents folder, named by its title, and the user is told where;
// a printer that fails is told too (through services().messages).
class QtPrinter final : public PrinterService {
public:
    explicit QtPrinter(PrinterSetup setup = PrinterSetup::System());
    ~QtPrinter() override;

    void endDoc() override;
    void setTitle(const QString& title) override;
    void setLeftMargin(int scaleLeft) override;
    void setFont(const QString& name, double points, bool bold, bool underline) override;
    void printLine(const QString& text) override;
    int pageWidth() override;
    int pageHeight() override;
    void printWindowImage(QWidget* window) override;

    // The PDF file of the last document begun, for the PDF mode.
    QString lastPdfPath() const { return lastPdf_; }

private:
    bool begin();
    std::unique_ptr<QPrinter> makePrinter();
    // The printable area of the page; empty without a printer.
    QSizeF printableInches();
    QString titleOrDefault() const;
    QString freePdfName(const QString& folder) const;
    double twipsToDevice() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    int scaleLeft_ = 0;
    double y_ = 0;
    QString lastPdf_;
    PrinterSetup setup_;
    QString title_;
    bool savedForNoPrinter_ = false; // this document is a PDF because there is no printer
    bool failed_ = false;            // this document could not be begun; told already
};

} // namespace kd
