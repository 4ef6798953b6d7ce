#pragma once

#include "services.h"

#include <QFont>

#include <memory>

class QPainter;
class QPrinter;

namespace kd {

// The system's default printer, or a PDF file in the folder that
// KESTRELDAY_PRINT_PDF names. Without either, every call does nothing.
class QtPrinter final : public PrinterService {
public:
    QtPrinter();
    ~QtPrinter() override;

    void endDoc() override;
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
    double twipsToDevice() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    int scaleLeft_ = 0;
    double y_ = 0;
    QString lastPdf_;
};

} // namespace kd
