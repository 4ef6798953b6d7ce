/*
 * Paints a fixed-size, frameless window that stays above the others and serves as both splash and
 * About box; the constructor's flag decides only whether the close picture is visible. Closing
 * runs through one gate: dismiss() raises a flag, close() then delivers closeEvent, and that
 * handler accepts only when the flag is up. An accepted close also deletes the window, so whoever
 * keeps a pointer to it needs a guarded one. The picture is redrawn in full at each paint, from
 * measures in twips.
 */
#include "splash.h"

#include "platform/window_services.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace kd {

namespace {
// A twip is 1/1440 inch, so 15 twips make one pixel at 96 dpi.
int px(int twips, const QWidget* w) {
    return TwipsToPixels(twips, w);
}
} // namespace

frmSplash::frmSplash(bool showClose, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Kestrelday 4.0"));
    setAccessibleName(QStringLiteral("About Kestrelday 4.0"));
    // Works only on an accepted close, and the deletion is deferred, so a dismissed window can
    // still exist for a moment while no longer visible.
    setAttribute(Qt::WA_DeleteOnClose);
    // At 96 dpi this gives 308 by 218 pixels. It has to come before the close picture is placed,
    // which reads width().
    setFixedSize(px(4620, this), px(3270, this));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("imgClose"));
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setIcon(pictures::Close());
    close_->setIconSize(QSize(14, 14));
    close_->setAutoRaise(true);
    close_->setGeometry(width() - 24, 6, 18, 18);
    close_->setVisible(showClose);
    connect(close_, &QToolButton::clicked, this, &frmSplash::dismiss);

    // With no screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::dismiss() {
    // Must be set before close(), which calls closeEvent before it returns.
    dismissing_ = true;
    close();
}

void frmSplash::closeEvent(QCloseEvent* e) {
    if (dismissing_)
        e->accept();
    else
        e->ignore();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = width(), h = height();

    p.setPen(QColor(150, 150, 160));
    // The outline is one pixel larger than the size given, so the -1 keeps its right and bottom
    // edges inside the window.
    p.drawRect(0, 0, w - 1, h - 1);

    pictures::AppIcon().paint(&p,
                              QRect(px(300, this), px(300, this), px(600, this), px(600, this)));

    // Title with its shadow: black 15 right and 30 down, dark blue on top.
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(20.25);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    // The left end of the title's baseline, not its top corner.
    const QPoint at(px(1200, this), px(720, this));
    p.setPen(Qt::black);
    p.drawText(at + QPoint(px(15, this), px(30, this)), QStringLiteral("Kestrelday 4.0"));
    p.setPen(QColor(0, 0, 192));
    p.drawText(at, QStringLiteral("Kestrelday 4.0"));

    QFont rel(QStringLiteral("Arial"));
    rel.setPointSizeF(9);
    rel.setBold(true);
    p.setFont(rel);
    p.setPen(QColor(192, 0, 0));
    p.drawText(QPoint(px(1260, this), px(1050, this)), QStringLiteral("[ Release version 4.0.3 ]"));

    const QColor blues[] = {QColor(0, 0, 128), QColor(40, 90, 200), QColor(140, 180, 240)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(blues[i], 2));
        // The lines lie 105 twips apart and shorten by 400: 1500, 1100, then 700 twips long.
        const int y = px(1320 + i * 105, this);
        p.drawLine(px(1260, this), y, px(1260 + 1500 - i * 400, this), y);
    }

    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8);
    p.setFont(small);
    p.setPen(QColor(70, 70, 80));
    p.drawText(QRect(px(1260, this), px(1700, this), w - px(1400, this), px(500, this)),
               Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral(
                   "Your schedule, tasks, contacts and notes, kept beside you on the desktop."));

    // The pale yellow band at the foot.
    const QRect band(1, h - px(900, this), w - 2, px(900, this) - 1);
    // The band stays one pixel inside the window at the sides and foot, leaving the grey frame
    // visible.
    p.fillRect(band, QColor(255, 255, 204));
    p.setPen(QColor(220, 210, 150));
    p.drawLine(band.topLeft(), band.topRight());
    QFont head(QStringLiteral("Arial"));
    head.setPointSizeF(8);
    head.setBold(true);
    QFont addr(QStringLiteral("Arial"));
    addr.setPointSizeF(8);
    const int colW = band.width() / 2;
    for (int col = 0; col < 2; ++col) {
        const QRect r(band.left() + col * colW, band.top() + px(150, this), colW, px(300, this));
        p.setFont(head);
        p.setPen(QColor(60, 60, 60));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop,
                   col == 0 ? QStringLiteral("Visit us on the Web")
                            : QStringLiteral("Contact us on the Internet"));
        p.setFont(addr);
        p.setPen(QColor(0, 0, 160));
        p.drawText(r.translated(0, px(300, this)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromLatin1(col == 0 ? kWebAddress : kContactAddress));
    }
}

} // namespace kd
