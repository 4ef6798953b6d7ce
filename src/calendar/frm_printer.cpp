#include "frm_printer.h"

#include "calendar_layout.h"
#include "platform/window_services.h"

#include <QFrame>
#include <QLabel>

namespace kd {

namespace {

QFont arial(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

void paint(QWidget* w, const QColor& background) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

} // namespace

frmPrinter::frmPrinter(CalendarPage content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName(QStringLiteral("frmPrinter"));
    setWindowTitle(QStringLiteral("Print Sample"));
    // Laid out and printed, never put on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    paint(this, Qt::white);

    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("Canvas"));
    paint(canvas_, Qt::white);
    frame_ = new QFrame(canvas_);
    frame_->setObjectName(QStringLiteral("Frame2"));
    frame_->setFrameShape(QFrame::NoFrame);
    paint(frame_, Qt::white);

    title_ = new QLabel(frame_);
    title_->setObjectName(QStringLiteral("Label1(7)"));
    title_->setFont(arial(14.25));
    title_->setAlignment(Qt::AlignCenter);
    paint(title_, QColor(192, 255, 192));
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) {
        auto* h = new QLabel(QString::fromLatin1(kDays[i]), frame_);
        h->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        h->setFont(arial(9.75));
        h->setAlignment(Qt::AlignCenter);
        paint(h, QColor(192, 192, 192));
        headers_[static_cast<std::size_t>(i)] = h;
    }
    for (int c = 0; c < 42; ++c) {
        auto* cell = new QLabel(frame_);
        cell->setObjectName(QStringLiteral("dateBox(%1)").arg(c));
        cell->setFont(arial(15.75));
        cell->setAlignment(Qt::AlignRight | Qt::AlignTop);
        cell->setFrameShape(QFrame::Box);
        cell->setLineWidth(1);
        cell->setIndent(4); // the number clear of the right border
        paint(cell, Qt::white);
        cells_[static_cast<std::size_t>(c)] = cell;
    }
}

void frmPrinter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutPage();
}

void frmPrinter::LayoutPage() {
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const auto place = [&](QWidget* w, const GridRect& r) {
        if (r.usable()) w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    };
    // Neighbouring cells share one border line: each reaches a pixel over.
    const auto placeCell = [&](QWidget* w, const GridRect& r) {
        if (!r.usable()) return;
        const int x = px(r.left), y = px(r.top);
        w->setGeometry(x, y, px(r.right()) - x + 1, px(r.bottom()) - y + 1);
    };
    const PrintPageLayout l =
        ComputePrintPageLayout(PixelsToTwips(width(), this), PixelsToTwips(height(), this));
    place(canvas_, l.canvas);
    place(frame_, l.frame);
    place(title_, l.grid.title);
    for (std::size_t i = 0; i < headers_.size(); ++i)
        place(headers_[i], l.grid.headers[i]);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        placeCell(cells_[c], l.grid.cells[c]);
        cells_[c]->setText(content_.captions[c]);
        paint(cells_[c], content_.colours[c]);
    }
    frame_->show();
    title_->setText(content_.title);
}

} // namespace kd
