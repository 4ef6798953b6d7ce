/*
 * Builds and runs the window that announces one due alarm, from its own copy of the reminder's
 * data and the item's stored text. The buttons and the desktop notification both lead to doOk or
 * doReschedule, which hand the edited text to the functions of reminder_item.h; report then
 * decides whether the caller may go on. finish is the only place that sets closing_, and until it
 * has run closeEvent refuses to let the window go. OpenReminder creates, places and shows the
 * window before it sends the notification.
 */
#include "reminder_window.h"

#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/title_bar.h"
#include "platform/window_services.h"
#include "reminder_item.h"
#include "schedule/schedule_entry.h"
#include "store/dates.h"
#include "store/schedule_store.h"
#include "store/text.h"
#include "widgets/dialog_keys.h"
#include "widgets/limited_text_edit.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/status_panel.h"
#include "widgets/window_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>

namespace kd {

namespace {

// In twips, like the numbers given to place. At 96 dots per inch a pixel is 15 twips, so the
// window is 433 by 308 pixels there.
constexpr int kWidth = 6495, kHeight = 4620;

void place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(TwipsToPixels(x, w), TwipsToPixels(y, w), TwipsToPixels(width, w),
                   TwipsToPixels(height, w));
}

QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

enum class Picture { Alarm, Note, Check };

// The window's three pictures, drawn for it.
QPixmap picture(Picture kind, int size, qreal dpr) {
    // The pixmap is allocated in device pixels but painted in logical ones: size 32 at ratio 1.5
    // gives 48 by 48 pixels, while the drawing below still runs from 0 to 32. Every coordinate is
    // a fraction of s, so the pictures scale with the label.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's pixels are undefined; clearing them lets the window show through around the
    // drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (kind) {
    case Picture::Alarm: {
        p.setPen(QPen(QColor(90, 20, 20), s / 16));
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QRectF(s * 0.08, s * 0.04, s * 0.3, s * 0.26)); // bells
        p.drawEllipse(QRectF(s * 0.62, s * 0.04, s * 0.3, s * 0.26));
        p.setBrush(QColor(255, 250, 235));
        // The face is painted after the bells so that it covers their inner edges.
        p.drawEllipse(QRectF(s * 0.14, s * 0.16, s * 0.72, s * 0.72));
        p.setPen(QPen(QColor(30, 30, 30), s / 14, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(s * 0.5, s * 0.52);
        p.drawLine(c, QPointF(s * 0.5, s * 0.3));
        p.drawLine(c, QPointF(s * 0.66, s * 0.6));
        p.drawLine(QPointF(s * 0.26, s * 0.86), QPointF(s * 0.18, s * 0.96));
        p.drawLine(QPointF(s * 0.74, s * 0.86), QPointF(s * 0.82, s * 0.96));
        break;
    }
    case Picture::Note: {
        p.setPen(QPen(QColor(120, 110, 60), s / 20));
        p.setBrush(QColor(255, 244, 160));
        p.drawRect(QRectF(s * 0.16, s * 0.08, s * 0.68, s * 0.84));
        p.setPen(QPen(QColor(80, 110, 190), s / 22));
        for (int i = 0; i < 4; ++i) {
            // Four ruled lines, at 0.3, 0.45, 0.6 and 0.75 of the height, which keeps them inside
            // the sheet.
            const qreal y = s * (0.3 + 0.15 * i);
            p.drawLine(QPointF(s * 0.26, y), QPointF(s * 0.74, y));
        }
        break;
    }
    case Picture::Check: {
        p.setPen(QPen(QColor(70, 70, 70), s / 20));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.12, s * 0.2, s * 0.64, s * 0.64));
        QPainterPath tick;
        tick.moveTo(s * 0.24, s * 0.5);
        tick.lineTo(s * 0.42, s * 0.7);
        tick.lineTo(s * 0.9, s * 0.12);
        p.setPen(QPen(QColor(20, 140, 40), s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath fills as well as strokes. With the white brush still set, the open tick would
        // be closed into a triangle and filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    }
    return pm;
}

QLabel* pictureLabel(QWidget* parent, Picture kind, int x, int y, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    place(l, x, y, 480, 480);
    // The label must be placed first: its width in pixels is the size the picture is drawn at.
    // Only the width is used, so the label has to be square.
    l->setPixmap(picture(kind, l->width(), parent->devicePixelRatioF()));
    return l;
}

QString clockText() {
    const DateTime t = clock().now();
    // Hours 0 and 12 both read as 12 on a twelve-hour clock: 0:05 gives "12:05 AM", 12:05 gives
    // "12:05 PM" and 13:05 gives "1:05 PM".
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute, 2, 10, QChar('0'))
        .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace

frmReminder::frmReminder(Navigator& shell, ReminderData data, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell), data_(std::move(data)) {
    setObjectName(QStringLiteral("frmReminder"));
    AskForNoTitleBarButtons(this);
    setWindowTitle(QStringLiteral("Kestrelday Schedule Alarm"));
    setAccessibleName(windowTitle());
    setFont(arial(8.25, false));
    setFixedSize(TwipsToPixels(kWidth, this), TwipsToPixels(kHeight, this));

    band_ = new QLabel(this);
    band_->setObjectName(QStringLiteral("lblTime"));
    band_->setAccessibleName(QStringLiteral("Time"));
    band_->setFont(arial(9.75, true));
    band_->setAutoFillBackground(true);
    band_->setIndent(TwipsToPixels(120, this));
    QPalette bandPal = band_->palette();
    // Setting the colour without naming a group sets it for all of them, so the band keeps the
    // active highlight colour while another window is in front.
    bandPal.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    bandPal.setColor(QPalette::WindowText, Qt::white);
    band_->setPalette(bandPal);
    place(band_, 720, 240, 5430, 480);

    pictureLabel(this, Picture::Alarm, 120, 210, QStringLiteral("Image1"));
    pictureLabel(this, Picture::Note, 120, 810, QStringLiteral("Image2"));
    pictureLabel(this, Picture::Check, 120, 3090, QStringLiteral("Image3"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    panel->setPalette(white);
    place(panel, 720, 780, 5430, 2265);

    lblCategory_ = new QLabel(toQString(data_.category), panel);
    lblCategory_->setObjectName(QStringLiteral("lblCategory"));
    lblCategory_->setAccessibleName(QStringLiteral("Category"));
    lblCategory_->setFont(arial(12, true));
    QPalette blue = lblCategory_->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblCategory_->setPalette(blue);
    // A child is placed from its parent's corner, so the panel's own position (720, 780) is taken
    // off the window position: the label sits 270 twips in and 90 down.
    place(lblCategory_, 990 - 720, 870 - 780, 4950, 330);

    lblReminderText_ = new LimitedTextEdit(static_cast<int>(kDescriptionLimit), panel);
    lblReminderText_->setObjectName(QStringLiteral("lblReminderText"));
    lblReminderText_->setAccessibleName(QStringLiteral("Reminder text"));
    lblReminderText_->setFrameShape(QFrame::NoFrame);
    lblReminderText_->setFont(arial(9, true));
    lblReminderText_->setPalette(white);
    // The whole text, so "&Ok" writes back every character the user left.
    lblReminderText_->setPlainText(LimitedTextEdit::fromStored(
        toQString(ReminderShownText(shell_.state().ProgramFolder, data_))));
    place(lblReminderText_, 990 - 720, 1245 - 780, 4950, 1725);

    Check2_ = new QCheckBox(QStringLiteral("Mark this item as COMPLETED in my To-Do list."), this);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Check2_->setAccessibleName(Check2_->text());
    // Ticked from the start, so Ok pressed straight away completes the item.
    Check2_->setChecked(true);
    place(Check2_, 720, 3225, 5430, 300);

    auto* reschedule = new QPushButton(QStringLiteral("Reschedule"), this);
    reschedule->setObjectName(QStringLiteral("Command2"));
    reschedule->setAccessibleName(QStringLiteral("Reschedule"));
    reschedule->setToolTip(
        QStringLiteral("Click here to reschedule this item to another time or day."));
    reschedule->setAutoDefault(false);
    place(reschedule, 3120, 3840, 1800, 390);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setAccessibleName(QStringLiteral("Ok"));
    ok->setDefault(true);
    place(ok, 5040, 3840, 1110, 390);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setAccessibleName(QStringLiteral("Status bar"));
    status->setSizeGripEnabled(false);
    clockPanel_ = new QLabel(status);
    clockPanel_->setObjectName(QStringLiteral("StatusBar1.Clock"));
    SetPanelText(clockPanel_, QStringLiteral("Clock"), clockText());
    status->addPermanentWidget(clockPanel_);
    // A plain QWidget does not lay out a status bar as QMainWindow does, so it is put by hand on
    // the lowest 330 twips, from 4290 to 4620.
    place(status, 0, kHeight - 330, kWidth, 330);
    clockTimer_ = StartMinuteClock(
        this, [this] { SetPanelText(clockPanel_, QStringLiteral("Clock"), clockText()); },
        QStringLiteral("tmrStatusClock"));

    // Out of sight below the window's lower edge, and hidden so that screen
    // readers do not offer it either.
    Check1_ = new QCheckBox(QStringLiteral("Delete this item from my To-Do list."), this);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check1_->setAccessibleName(Check1_->text());
    Check1_->setFocusPolicy(Qt::NoFocus);
    place(Check1_, 885, 5220, 4500, 300);
    Check1_->hide();

    band_->setText(toQString(data_.time));
    caretToEnd();

    connect(Check1_, &QCheckBox::toggled, this, &frmReminder::deleteBoxChanged);
    connect(ok, &QPushButton::clicked, this, &frmReminder::doOk);
    // Enter as "&Ok", even in the text box (Ctrl+Enter starts a new line).
    BindDialogKeys(this, ok, nullptr, /*enterInTextBoxes=*/true);
    connect(reschedule, &QPushButton::clicked, this, &frmReminder::doReschedule);
}

QString frmReminder::shownText() const {
    return lblReminderText_->toPlainText();
}

// textCursor returns a copy; moving it changes nothing on screen until it is set back.
void frmReminder::caretToEnd() {
    QTextCursor c = lblReminderText_->textCursor();
    c.movePosition(QTextCursor::End);
    lblReminderText_->setTextCursor(c);
    lblReminderText_->setFocus();
}

// Each time the window comes to the front the text box gets the focus again with the caret behind
// the last character. Text the user has already changed is left alone.
bool frmReminder::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        band_->setText(toQString(data_.time));
        caretToEnd();
    }
    return QWidget::event(e);
}

// This also turns away Alt+F4 and a close() called from outside, as long as finish has not run.
void frmReminder::closeEvent(QCloseEvent* e) {
    // No close button: only "&Ok" and "Reschedule" end the window.
    if (closing_)
        e->accept();
    else
        e->ignore();
}

// Keeps the two boxes from being ticked together. Unticking the delete box enables the complete
// box again but leaves it unticked.
void frmReminder::deleteBoxChanged() {
    if (Check1_->isChecked()) Check2_->setChecked(false);
    Check2_->setEnabled(!Check1_->isChecked());
}

// closing_ has to be set before close(), or closeEvent would ignore the request. A notification_
// of 0 means that none is up, so there is nothing to withdraw.
void frmReminder::finish() {
    if (notification_ && services().notifications)
        services().notifications->withdraw(notification_);
    notification_ = 0;
    closing_ = true;
    close();
}

// Does nothing while a notification is still up, so at most one at a time belongs to this window.
void frmReminder::notifyDesktop() {
    if (!services().notifications || notification_) return;
    const QString body =
        toQString(trim(data_.time)) + QStringLiteral("\n") + toQString(FirstLine(data_.text));
    // The answer can arrive after the window has been deleted. QPointer turns null then, where a
    // captured this would dangle.
    QPointer<frmReminder> self(this);
    // The callback zeroes the number before it acts, because doOk and doReschedule can end in
    // finish, which would otherwise withdraw a notification that is already gone. A key other than
    // these two leaves the window open.
    notification_ = services().notifications->notify(
        windowTitle(), body,
        {{QStringLiteral("ok"), QStringLiteral("OK")},
         {QStringLiteral("reschedule"), QStringLiteral("Reschedule")}},
        [self](const QString& key) {
            if (!self) return;
            self->notification_ = 0; // the desktop has closed it
            if (key == QLatin1String("ok"))
                self->doOk();
            else if (key == QLatin1String("reschedule"))
                self->doReschedule();
        });
}

void frmReminder::setSoundProblem(const QString& why) {
    setToolTip(why);
    band_->setToolTip(why);
}

// True lets the caller go on to its own finish. Gone closes the window here, as there is no item
// left to act on; Failed keeps it open with the user's text still in the box, so that the action
// can be tried again.
bool frmReminder::report(ReminderResult result, const std::string& why) {
    switch (result) {
    case ReminderResult::Done: return true;
    case ReminderResult::Gone:
        services().messages->ok(this, QString::fromLatin1(kItemNoLongerExists));
        finish();
        return false;
    case ReminderResult::Failed:
        services().messages->ok(
            this, QStringLiteral("The item could not be changed (%1).").arg(toQString(why)));
        return false;
    }
    return false;
}

// The complete box is asked first, then the delete box. With neither ticked the edited text is
// dropped and only CurrentMonthFile is pointed at the item's file. When report returns false the
// function stops, so finish is not run a second time.
void frmReminder::doOk() {
    AppState& st = shell_.state();
    const std::string text = toAnsi(LimitedTextEdit::toStored(shownText()));
    Status why;
    if (Check2_->isChecked()) {
        if (!report(CompleteReminderItem(st, data_, text, &why), why.error())) return;
    } else if (Check1_->isChecked()) {
        if (!report(DeleteReminderItem(st, data_, &why), why.error())) return;
    } else {
        st.CurrentMonthFile = KeyFilePath(st.ProgramFolder, data_.key); // nothing is written
    }
    finish();
}

void frmReminder::doReschedule() {
    AppState& st = shell_.state();
    const std::string text = toAnsi(LimitedTextEdit::toStored(shownText()));
    Status why;
    int record = 0;
    if (!report(RewriteForReschedule(st, data_, text, &record, &why), why.error())) return;
    // Copied before the editor is opened, because CurrentMonthFile is shared state that other
    // windows overwrite, the calendar at each refresh for one.
    const std::filesystem::path file = st.CurrentMonthFile;
    // Set before EditItem, so that code reading SelectedDate from here on finds today and not a
    // day chosen earlier.
    st.SelectedDate = DateKey(clock().today());
    // This window is passed along, so it may be closed only after the call has returned.
    EditItem(shell_, record, file, this);
    st.EditRecordNumber = 0;
    finish();
}

frmReminder* OpenReminder(Navigator& shell, const ReminderData& data) {
    int open = 0;
    // Counted before the new window exists, so it does not count itself: with two reminders
    // visible open is 2, and the first one gets 0. Other kinds of window fail the cast and add
    // nothing.
    for (QWidget* other : shell.windows().openPerRequest())
        open += qobject_cast<frmReminder*>(other) && other->isVisible();
    auto* w = new frmReminder(shell, data);
    shell.windows().adopt(w);
    PlaceOnPointerScreen(w, open);
    w->show();
    w->raise();
    w->activateWindow();
    w->notifyDesktop();
    return w;
}

} // namespace kd
