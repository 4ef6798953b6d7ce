/*
 * Builds a dialog of 25 tick boxes and turns them into a mask string of 24 characters and back.
 * The constructor makes every box with its default tick, guards boxes 0 and 1 against being
 * cleared, and only then lays the stored mask over them. OK rebuilds the mask from boxes 1 to 24,
 * writes it, and closes only if the write succeeded; box 0 has no place in the mask.
 */
#include "frm_hours.h"

#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "schedule_pictures.h"
#include "store/hours_mask.h"
#include "widgets/dialog_keys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

namespace {
// Puts a 16-pixel row picture to the left of the box and moves the box into the returned widget.
// The picture takes its accessible name from the box's caption, so the caption must be set first.
QWidget* pictured(QCheckBox* box, RowPicture pic) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* p = new QLabel;
    p->setPixmap(schedule_pictures::Row(pic).pixmap(16, 16));
    p->setAccessibleName(box->text().trimmed());
    l->addWidget(p);
    l->addWidget(box);
    l->addStretch();
    return w;
}
} // namespace

QString frmHours::hourCaption(int k) {
    if (k == 0) return QStringLiteral("Recurring Items");
    if (k == 1) return QStringLiteral("Daily Events");
    // (k - 1) % 12 gives 11 for k = 12 (AM) and 1 for k = 14 (PM). Noon, k = 13, would come out as
    // 0, so it is set to 12 by itself.
    const int h = k == 13 ? 12 : (k - 1) % 12;
    // Single-digit hours take two spaces so the captions line up.
    return QStringLiteral("%1%2:00 %3").arg(h < 10 ? "  " : "").arg(h).arg(k <= 12 ? "AM" : "PM");
}

frmHours::frmHours(std::filesystem::path programFolder, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      folder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmHours"));
    setWindowTitle(QStringLiteral("Schedule Hours"));
    // The dialog deletes itself when closed, so it must be made with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = new QVBoxLayout(this);
    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setAutoFillBackground(true);
    QPalette hp = heading->palette();
    hp.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    hp.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    heading->setPalette(hp);
    auto* hl = new QHBoxLayout(heading);
    auto* hpic = new QLabel;
    hpic->setPixmap(schedule_pictures::ToolPicture(schedule_pictures::Tool::Hours).pixmap(32, 32));
    auto* htext = new QLabel(
        QStringLiteral("Select the Hours you want displayed on your Schedule & Tasks screen."));
    htext->setObjectName(QStringLiteral("lblSelect"));
    htext->setWordWrap(true);
    htext->setPalette(hp);
    QFont hf = htext->font();
    hf.setBold(true);
    htext->setFont(hf);
    hl->addWidget(hpic);
    hl->addWidget(htext, 1);
    top->addWidget(heading);

    for (int k = 0; k <= 24; ++k) {
        auto* b = new QCheckBox(hourCaption(k));
        b->setObjectName(QStringLiteral("chkHour(%1)").arg(k));
        b->setAccessibleName(hourCaption(k).trimmed());
        b->setChecked(k == 0 || DefaultHourTicked(k));
        boxes_[static_cast<std::size_t>(k)] = b;
    }
    // Recurring Items is always shown and Today's Events always stored.
    for (int k : {0, 1})
        connect(boxes_[static_cast<std::size_t>(k)], &QCheckBox::toggled, this, [this, k](bool on) {
            // Ticking the box again emits toggled(true), which this slot ignores, so it ends
            // there. It also undoes a '0' in the first place of a stored mask, so mask() starts
            // with '1'.
            if (!on) boxes_[static_cast<std::size_t>(k)]->setChecked(true);
        });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(TwipsToPixels(600, this));
    for (int k = 2; k <= 24; ++k) {
        // k = 10 gives i = 8, the top of the second column; k = 24 gives i = 22, row 6 of the
        // third.
        const int i = k - 2; // columns of 8, 8 and 7
        grid->addWidget(boxes_[static_cast<std::size_t>(k)], i % 8, i / 8);
    }
    top->addLayout(grid);
    top->addWidget(pictured(boxes_[1], RowPicture::TodaysEvents));
    top->addWidget(pictured(boxes_[0], RowPicture::Recurring));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* okButton = new QPushButton(QStringLiteral("&OK"));
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(okButton);
    top->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(okButton, &QPushButton::clicked, this, &frmHours::ok);
    BindDialogKeys(this, okButton, cancel);

    applyMask(ReadHoursMask(folder_));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (owner) {
        // The size is settled before the move, because the centring uses the dialog's own
        // rectangle.
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
}

void frmHours::applyMask(const std::string& mask) {
    // A box keeps its default tick where the mask is too short or holds something other than 0 or
    // 1.
    for (int k = 1; k <= 24 && static_cast<std::size_t>(k) <= mask.size(); ++k) {
        const char c = mask[static_cast<std::size_t>(k - 1)];
        if (c == '1')
            boxes_[static_cast<std::size_t>(k)]->setChecked(true);
        else if (c == '0')
            boxes_[static_cast<std::size_t>(k)]->setChecked(false);
    }
}

std::string frmHours::mask() const {
    std::string m;
    for (int k = 1; k <= 24; ++k)
        m += boxes_[static_cast<std::size_t>(k)]->isChecked() ? '1' : '0';
    return m;
}

void frmHours::ok() {
    // After a failed write the dialog stays open with its ticks, so OK can be pressed again.
    if (Status s = WriteHoursMask(folder_, mask()); !s) {
        services().messages->ok(this, QStringLiteral("Unable to save the display hours.\r\n\r\n") +
                                          toQString(s.error()));
        return;
    }
    accept();
}

} // namespace kd
