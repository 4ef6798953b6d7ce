#include "printer_qt.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace kd {

QtPrinter::QtPrinter() {
    font_ = QFont(QStringLiteral("Arial"), 10);
}
QtPrinter::~QtPrinter() {
    endDoc();
}

std::unique_ptr<QPrinter> QtPrinter::makePrinter() {
    const QString pdfFolder = qEnvironmentVariable("KESTRELDAY_PRINT_PDF");
    if (!pdfFolder.isEmpty()) {
        QDir().mkpath(pdfFolder);
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        static int serial = 0;
        lastPdf_ = QDir(pdfFolder).filePath(
            QStringLiteral("kestrelday-%1-%2.pdf")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
                .arg(++serial));
        p->setOutputFileName(lastPdf_);
        return p;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

double QtPrinter::twipsToDevice() const {
    return printer_ ? printer_->resolution() / 1440.0 : 1.0;
}

bool QtPrinter::begin() {
    if (painter_) return true;
    printer_ = makePrinter();
    if (!printer_) return false;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        printer_.reset();
        return false;
    }
    y_ = 0;
    return true;
}

void QtPrinter::endDoc() {
    if (painter_) painter_->end();
    painter_.reset();
    printer_.reset();
    y_ = 0;
}

void QtPrinter::setLeftMargin(int scaleLeft) {
    scaleLeft_ = scaleLeft;
}

void QtPrinter::setFont(const QString& name, double points, bool bold, bool underline) {
    font_ = QFont(name);
    font_.setPointSizeF(points > 0 ? points : 10);
    font_.setBold(bold);
    font_.setUnderline(underline);
}

void QtPrinter::printLine(const QString& text) {
    if (!begin()) return;
    painter_->setFont(font_);
    QFontMetricsF fm(font_, printer_.get());
    const QRectF page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    if (y_ + fm.height() > page.height() && y_ > 0) {
        printer_->newPage();
        y_ = 0;
    }
    const double x = -scaleLeft_ * twipsToDevice();
    painter_->save();
    painter_->setClipRect(QRectF(0, 0, page.width(), page.height()));
    painter_->drawText(QPointF(x, y_ + fm.ascent()), text);
    painter_->restore();
    y_ += fm.lineSpacing();
}

int QtPrinter::pageWidth() {
    const QString keep = lastPdf_;
    std::unique_ptr<QPrinter> probe = printer_ ? nullptr : makePrinter();
    lastPdf_ = keep;
    QPrinter* p = printer_ ? printer_.get() : probe.get();
    if (!p) return 0;
    return qRound(p->pageLayout().paintRect(QPageLayout::Inch).width() * 1440);
}

int QtPrinter::pageHeight() {
    const QString keep = lastPdf_;
    std::unique_ptr<QPrinter> probe = printer_ ? nullptr : makePrinter();
    lastPdf_ = keep;
    QPrinter* p = printer_ ? printer_.get() : probe.get();
    if (!p) return 0;
    return qRound(p->pageLayout().paintRect(QPageLayout::Inch).height() * 1440);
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
    QSizeF size = QSizeF(window->size()) * (printer_->resolution() / dpi);
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    // Drawn at three times the screen's resolution, so its text stays sharp
    // on paper; a window never shown is drawn all the same.
    constexpr qreal kSharpness = 3;
    QImage shot(window->size() * kSharpness, QImage::Format_RGB32);
    shot.setDevicePixelRatio(kSharpness);
    shot.fill(Qt::white);
    window->render(&shot);
    painter_->drawImage(QRectF(QPointF(0, 0), size), shot);
    y_ = page.height();
}

} // namespace kd
