/*
 * Lays out a month on a white page for printing. The constructor builds a canvas, a frame on it
 * and the grid's labels; LayoutPage() then places them for the page's current size and fills in
 * the text and colours. Each resize runs it again, so the page can be sized freely before it is
 * printed.
 */
#include "frm_printer.h"

#include "calendar_layout.h"
#include "grid_widgets.h"
#include "platform/window_services.h"

#include <QFrame>
#include <QLabel>

namespace kd {

frmPrinter::frmPrinter(CalendarPage content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName(QStringLiteral("frmPrinter"));
    setWindowTitle(QStringLiteral("Print Sample"));
    // Laid out and printed, never put on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    FillWidget(this, Qt::white);

    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("Canvas"));
    FillWidget(canvas_, Qt::white);
    frame_ = new QFrame(canvas_);
    frame_->setObjectName(QStringLiteral("Frame2"));
    frame_->setFrameShape(QFrame::NoFrame);
    FillWidget(frame_, Qt::white);

    MakeGridLabels(frame_, {title_, headers_, cells_}, Qt::white);
}

void frmPrinter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutPage();
}

void frmPrinter::LayoutPage() {
    const PrintPageLayout l =
        ComputePrintPageLayout(PixelsToTwips(width(), this), PixelsToTwips(height(), this));
    PlaceInTwips(canvas_, l.canvas, this);
    PlaceInTwips(frame_, l.frame, this);
    PlaceGridLabels({title_, headers_, cells_}, l.grid, this);
    // Cell c takes caption c and colour c; the three arrays have the same length.
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        cells_[c]->setText(content_.captions[c]);
        FillWidget(cells_[c], content_.colours[c]);
    }
    frame_->show();
    title_->setText(content_.title);
}

} // namespace kd
