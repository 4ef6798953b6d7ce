#include "option_bar.h"

#include "alarms/alarms_entry.h"
#include "platform/launch.h"
#include "platform/process_end.h"
#include "platform/services.h"
#include "platform/tray_icon.h"
#include "platform/window_services.h"
#include "shell.h"
#include "splash.h"
#include "store/dates.h"
#include "store/slot_file.h"
#include "sync/sync_entry.h"
#include "widgets/pictures.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace kd {

namespace {

// Twips of the bar's parts.
constexpr int kStripHeight = 285;
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 330;
constexpr int kPadLeft = 60;
constexpr int kPadTop = 30;
constexpr int kTitleWidth = 1500;

struct ButtonSpec {
    const char* tip;
    int picture; // in ImageList1
};
// Entry 0 must stay the pin button, since togglePin changes the icon of buttons_[0]. Picture 2 is
// absent here because togglePin swaps it in for picture 1.
const ButtonSpec kButtons[kBarButtonCount] = {
    {"Pin/Unpin to desktop", 1},
    {"Open Contact Book", 3},
    {"Add a NEW Contact", 4},
    {"Open Today's Schedule && Tasks", 5},
    {"Add a NEW schedule item", 6},
    {"Open Deskslips", 7},
    {"Add a NEW Deskslip", 8},
    {"Open Calendar", 9},
    {"Tools and Configuration", 10},
    {"Help", 11},
    {"Search", 12},
    {"Hide Toolbar", 13},
};

// Image1: the title picture on the black strip, painted at the screen's scale.
class TitlePicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        pictures::PaintBarTitle(p, rect());
    }
};

// Menu captions write one ampersand as "&&"; "Schedule && Tasks" becomes "Schedule & Tasks" for
// places that show text as it stands.
QString plain(const char* caption) {
    return QString::fromUtf8(caption).replace("&&", "&");
}

} // namespace

// The order of the steps matters: the menus must exist before the tray icon takes mnuPopup1_ and
// before ApplyArrangement ticks an entry of mnuPopup2_, and the buttons must exist before they are
// laid out.
frmOptionBar::frmOptionBar(Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), shell_(shell) {
    setObjectName(QStringLiteral("frmOptionBar"));
    setWindowTitle(QStringLiteral("Kestrelday"));
    setAccessibleName(QStringLiteral("Kestrelday tool bar"));
    // The bar is almost never the active window; its buttons are pictures only.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer1_.setInterval(1000);
    // A coarse minute timer may fire seconds early or late.
    timer1_.setTimerType(Qt::PreciseTimer);
    timer2_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &frmOptionBar::AlarmClockTick);
    connect(&timer2_, &QTimer::timeout, this, &frmOptionBar::SplashTick);

    for (int i = 1; i <= imageList1_.size(); ++i)
        imageList1_.at(i) = pictures::ToolbarPicture(i);
    for (int i = 0; i < 11; ++i)
        glIcons_[static_cast<std::size_t>(i)] = pictures::GlobalMenuIcon(i);

    picture1_ = new QWidget(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setAccessibleName(QStringLiteral("Tool bar strip"));
    picture1_->setAutoFillBackground(true);
    QPalette black = picture1_->palette();
    black.setColor(QPalette::Window, Qt::black);
    picture1_->setPalette(black);
    picture1_->installEventFilter(this);

    image1_ = new TitlePicture(picture1_);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setAccessibleName(QStringLiteral("Kestrelday"));
    image1_->installEventFilter(this);

    buildButtons();
    buildMenus();

    tray_ = new TrayIcon(this);
    tray_->setObjectName(QStringLiteral("TrayIt1"));
    tray_->setIcon(pictures::AppIcon());
    tray_->setToolTip(QStringLiteral("Kestrelday"));
    tray_->setMenu(mnuPopup1_);
    connect(tray_, &TrayIcon::buttonUsed, this, [this](int) { shell_.ShowToolbar(); });
    tray_->setEnabled(true);

    ApplyArrangement(1);
    // Every window that goes away is a moment the program could be left with
    // none (see keepReachable).
    qApp->installEventFilter(this);
}

frmOptionBar::~frmOptionBar() = default;

namespace {

// A window the user can come back through (not a menu, tip or the like).
bool isProgramWindow(const QWidget* w) {
    if (!w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::SplashScreen;
}

} // namespace

// Hides at once when there is a notification area. Without one it hides only while another program
// window is visible, relying on keepReachable to bring the bar back when that window goes; with no
// other window the bar stays and a message says why.
void frmOptionBar::HideToolbar() {
    if (TrayIcon::desktopHasTray()) {
        hide();
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && isProgramWindow(w)) {
            hide();
            return;
        }
    services().messages->ok(
        this, QStringLiteral("This desktop has no notification area, so the tool bar stays: it is "
                             "the way back into Kestrelday. To end the program, choose \"Exit "
                             "Kestrelday\" in the menu of any of its windows."));
}

// Without a notification area, the bar comes back when the last other window
// goes, so the running program always has a window.
void frmOptionBar::keepReachable() {
    // Cleared first, so a window hidden from here on queues a new check.
    reachableCheckQueued_ = false;
    if (isVisible() || TrayIcon::desktopHasTray()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && isProgramWindow(w)) return;
    shell_.ShowToolbar();
}

// A button, its entry in kButtons and its action share one index from 0, while the object names
// count from 1. Adding or moving a button means changing both lists in the same way.
void frmOptionBar::buildButtons() {
    toolbar1_ = new QWidget(this);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setAccessibleName(QStringLiteral("Kestrelday buttons"));
    toolbar1_->setAutoFillBackground(true);
    toolbar1_->installEventFilter(this);
    for (int i = 0; i < kBarButtonCount; ++i) {
        auto* b = new QToolButton(toolbar1_);
        const ButtonSpec& spec = kButtons[i];
        b->setObjectName(QStringLiteral("Toolbar1.Buttons(%1)").arg(i + 1));
        b->setToolTip(plain(spec.tip)); // a tip shows "&&" as it stands
        b->setAccessibleName(plain(spec.tip));
        b->setIcon(imageList1_.at(spec.picture));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->installEventFilter(this);
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    Shell* s = &shell_;
    const std::array<std::function<void()>, kBarButtonCount> actions = {
        [this] { togglePin(); },       [s] { s->ViewContacts(); },
        [s] { s->NewContact(); },      [s] { s->OpenTodaysSchedule(); },
        [s] { s->NewScheduleItem(); }, [s] { s->ViewDeskslips(); },
        [s] { s->NewDeskslip(); },     [s] { s->ViewCalendar(); },
        [s] { s->OpenGlobalTools(); }, [this] { OpenLocalHelp(this); },
        [s] { s->OpenSearch(1); }, // "All Areas"
        [this] { HideToolbar(); },
    };
    for (int i = 0; i < kBarButtonCount; ++i)
        connect(buttons_[static_cast<std::size_t>(i)], &QToolButton::clicked, this,
                actions[static_cast<std::size_t>(i)]);
}

void frmOptionBar::buildMenus() {
    Shell* s = &shell_;
    auto add = [](QMenu* m, const char* name, const char* caption, std::function<void()> act) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (act) QObject::connect(a, &QAction::triggered, m, [act = std::move(act)] { act(); });
        return a;
    };

    mnuPopup1_ = new QMenu(this);
    mnuPopup1_->setObjectName(QStringLiteral("mnuPopup1"));
    add(mnuPopup1_, "mnuTrayShowToolbar", "Show Toolbar", [s] { s->ShowToolbar(); });
    mnuPopup1_->addSeparator();
    add(mnuPopup1_, "mnuTrayNewContact", "Add a NEW Contact", [s] { s->NewContact(); });
    add(mnuPopup1_, "mnuTrayContactBook", "Open Contact Book", [s] { s->ViewContacts(); });
    mnuPopup1_->addSeparator();
    add(mnuPopup1_, "mnuTrayCalendar", "View Calendar", [s] { s->ViewCalendar(); });
    add(mnuPopup1_, "mnuTraySchedule", "View Today's Schedule", [s] { s->OpenTodaysSchedule(); });
    add(mnuPopup1_, "mnuTrayNewItem", "Add a NEW Schedule Item", [s] { s->NewScheduleItem(); });
    mnuPopup1_->addSeparator();
    add(mnuPopup1_, "mnuTrayDeskslips", "View Deskslips", [s] { s->ViewDeskslips(); });
    add(mnuPopup1_, "mnuTrayNewDeskslip", "Add a NEW Deskslip", [s] { s->NewDeskslip(); });
    mnuPopup1_->addSeparator();
    add(mnuPopup1_, "mnuTrayTools", "Tools && Configuration", [s] { s->OpenGlobalTools(); });
    add(mnuPopup1_, "mnuTraySyncNow", "Sync Now", [s] {
        // Told in a notification, where the desktop has them, else in a message.
        SyncNow(s->state().ProgramFolder, [](const SyncOutcome& out) {
            const QString text = QString::fromStdString(out.text);
            if (!services().notifications ||
                !services().notifications->notify(QStringLiteral("Kestrelday"), text, {}, {}))
                services().messages->ok(nullptr, text);
        });
    });
    mnuPopup1_->addSeparator();
    add(mnuPopup1_, "mnuTrayExit", "Exit Kestrelday", [s] { s->AskExit(); });

    mnuPopup2_ = new QMenu(this);
    mnuPopup2_->setObjectName(QStringLiteral("mnuPopup2"));
    add(mnuPopup2_, "mnuHideToolbar", "Hide Toolbar", [this] { HideToolbar(); });
    mnuPopup2_->addSeparator();
    alwaysOnTopItem_ = add(mnuPopup2_, "mnuAlwaysOnTop", "Always on Top", {});
    alwaysOnTopItem_->setCheckable(true);
    // The tick has already flipped: a newly ticked item turns it on.
    connect(alwaysOnTopItem_, &QAction::triggered, this, [this](bool on) { SetAlwaysOnTop(on); });
    showOnStartupItem_ = add(mnuPopup2_, "mnuShowOnStartup", "Show Toolbar upon startup", {});
    showOnStartupItem_->setCheckable(true);
    mnuPopup2_->addSeparator();
    QMenu* arrange = mnuPopup2_->addMenu(QStringLiteral("Button Arrangement"));
    arrange->setObjectName(QStringLiteral("mnuButtonArrangement"));
    auto* group = new QActionGroup(arrange);
    group->setExclusive(true);
    for (int n = 1; n <= kArrangementCount; ++n) {
        if (n == 4) arrange->addSeparator();
        QAction* a = add(arrange, "", Arrangement(n).caption, [this, n] { ApplyArrangement(n); });
        a->setObjectName(QStringLiteral("mnuArrangement(%1)").arg(n));
        a->setCheckable(true);
        group->addAction(a);
        arrangementItems_[static_cast<std::size_t>(n - 1)] = a;
    }
}

void frmOptionBar::togglePin() {
    pinPicture_ = pinPicture_ == 1 ? 2 : 1;
    buttons_[0]->setIcon(imageList1_.at(pinPicture_));
}

// The menu tick holds the state, so SetAlwaysOnTop must keep it in step with the window flag.
bool frmOptionBar::alwaysOnTop() const {
    return alwaysOnTopItem_->isChecked();
}
bool frmOptionBar::showOnStartup() const {
    return showOnStartupItem_->isChecked();
}

// An unknown n changes nothing. Otherwise the tick, arrangement_, the twips in placed_ and the
// window size change together; currentSettings depends on placed_ matching the size in pixels.
void frmOptionBar::ApplyArrangement(int n) {
    const ButtonArrangement* a = FindArrangement(n);
    if (!a) return;
    for (QAction* item : arrangementItems_)
        item->setChecked(false);
    // setChecked does not emit triggered, so setting the tick does not call this method again.
    arrangementItems_[static_cast<std::size_t>(n - 1)]->setChecked(true);
    arrangement_ = n;
    placed_.Height = static_cast<std::int16_t>(a->height);
    placed_.Width = static_cast<std::int16_t>(a->width);
    setFixedSize(TwipsToPixels(a->width, this), TwipsToPixels(a->height, this));
    layoutStrip();
}

void frmOptionBar::SetAlwaysOnTop(bool on) {
    // Changing the flag makes the window anew: keep its place and visibility.
    const QPoint at = pos();
    const bool shown = isVisible();
    // Left alone when the flag already fits, so the window is not rebuilt and hidden for nothing.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        move(at);
        if (shown) show();
    }
    // Needed for calls that do not come from the menu, such as the one in applyStoredSettings,
    // where no click has flipped the tick.
    alwaysOnTopItem_->setChecked(on);
    ApplyArrangement(arrangement_);
}

void frmOptionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutStrip();
}

// The strip takes the window's width and height and wraps its buttons into the
// rows that width allows.
void frmOptionBar::layoutStrip() {
    const int w = width(), h = height();
    const int stripH = TwipsToPixels(kStripHeight, this);
    picture1_->setGeometry(0, 0, w, stripH);
    image1_->setGeometry(TwipsToPixels(45, this), 0, TwipsToPixels(kTitleWidth, this), stripH);
    // Given the full window height although it starts below the strip; the window clips what goes
    // past its bottom edge.
    toolbar1_->setGeometry(0, stripH, w, h);

    const int bw = TwipsToPixels(kButtonWidth, this), bh = TwipsToPixels(kButtonHeight, this);
    const int padL = TwipsToPixels(kPadLeft, this), padT = TwipsToPixels(kPadTop, this);
    // A pixel or two of slack so rounding at odd resolutions never drops a column.
    const int columns = std::max(1, (w - 2 * padL + 2) / bw);
    // At 96 dpi a width of 104 gives (104 - 8 + 2) / 24 = 4 columns; the button with index 5 then
    // falls in column 1 of row 1, at x 28 and y 24.
    for (int i = 0; i < kBarButtonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(padL + (i % columns) * bw,
                                                           padT + (i / columns) * bh, bw, bh);
}

// Sees the events of the whole application, because the filter also sits on qApp, so it must test
// what watched is before casting it. Returning true ends the handling of an event; the others go
// on to their receiver.
bool frmOptionBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !reachableCheckQueued_) {
        // The flag merges several hides into one check, and the zero timer puts it off until the
        // event loop runs again, when windows closing together can have finished hiding.
        reachableCheckQueued_ = true;
        QTimer::singleShot(0, this, &frmOptionBar::keepReachable);
    }
    const bool onStrip = watched == picture1_ || watched == image1_;
    const bool onButtons = watched == toolbar1_ || watched->parent() == toolbar1_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press on the strip is consumed even when the bar is pinned; pinning just stops the
        // drag.
        if (!onStrip) break;
        if (!pinned())
            DragWindow(this, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        // Releases of other mouse buttons go through, since the tool buttons need the left one to
        // report a click.
        if (!onButtons || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) break;
        mnuPopup2_->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::ContextMenu: {
        // The mouse's own comes with the release above; the menu key opens it at the button.
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (!onButtons) break;
        if (e->reason() == QContextMenuEvent::Keyboard) {
            auto* w = static_cast<QWidget*>(watched);
            mnuPopup2_->popup(w->mapToGlobal(QPoint(0, w->height())));
        }
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Place and size come first, then the arrangement, which can replace the size, then the screen
// check, which uses that size, and last the window flag and the showing, so the bar does not
// appear at a place it is about to leave.
void frmOptionBar::applyStoredSettings(bool atLogin) {
    const BarSettings s = ReadBarSettings(shell_.state().ProgramFolder);
    placed_ = s;
    // Place and size.
    move(TwipsToPixels(s.Left, this), TwipsToPixels(s.Top, this));
    if (s.Height > 0 && s.Width > 0) {
        setFixedSize(TwipsToPixels(s.Width, this), TwipsToPixels(s.Height, this));
    } else {
        // No usable size stored (a new or short file): the row of twelve's.
        placed_.Height = static_cast<std::int16_t>(Arrangement(1).height);
        placed_.Width = static_cast<std::int16_t>(Arrangement(1).width);
        setFixedSize(TwipsToPixels(placed_.Width, this), TwipsToPixels(placed_.Height, this));
    }
    // A valid arrangement replaces the stored size; any other keeps it with "1 x 12" ticked.
    if (FindArrangement(s.Arrangement)) {
        ApplyArrangement(s.Arrangement);
    } else {
        // Ticks the entry by hand, since ApplyArrangement(1) would also replace the stored size.
        for (QAction* item : arrangementItems_)
            item->setChecked(false);
        arrangementItems_[0]->setChecked(true);
        arrangement_ = 1;
        layoutStrip();
    }
    keepOnAScreen();
    // Always on top, then shown when asked for.
    if (s.AlwaysOnTop == 1) SetAlwaysOnTop(true);
    // Without a notification area the bar is the only way in, so it is shown.
    if (s.ShowOnStartup == 1) showOnStartupItem_->setChecked(true);
    // With a notification area, a start at login leaves the bar hidden even when ShowOnStartup is
    // 1.
    if (!TrayIcon::desktopHasTray() || (s.ShowOnStartup == 1 && !atLogin)) show();
}

// A place left on a screen that is gone brings the bar onto the primary one.
void frmOptionBar::keepOnAScreen() {
    const QRect bar(pos(), size());
    const int stripH = TwipsToPixels(kStripHeight, this);
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect seen = s->geometry().intersected(bar);
        // At 96 dpi the strip is 19 pixels high, so a part of 16 by 19 pixels on one screen is
        // enough to leave the bar where it is. The minimums lower that for a smaller bar.
        if (seen.width() >= std::min(bar.width(), 16) &&
            seen.height() >= std::min(bar.height(), stripH))
            return;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const QRect area = primary->availableGeometry();
    // right() is the last pixel, hence the + 1: on an area from 0 to 1919 a 300 pixel bar at x
    // 2500 moves to 1620. The inner max keeps the upper bound from falling below the lower one
    // when the bar is wider than the area; std::clamp requires that, and the bar then starts at
    // the left edge.
    const int x =
        std::clamp(bar.x(), area.left(), std::max(area.left(), area.right() + 1 - bar.width()));
    const int y =
        std::clamp(bar.y(), area.top(), std::max(area.top(), area.bottom() + 1 - bar.height()));
    move(x, y);
}

void frmOptionBar::startTimers() {
    timer1_.start();
    timer2_.start();
}

void frmOptionBar::AlarmClockTick() {
    // One reading of the clock for the whole tick: each one costs the system
    // a look at the time zone.
    const DateTime now = clock().now();
    // The result is the wait until the next tick. Setting it on a running timer restarts the wait,
    // so a call between ticks, as on waking from a suspend, also moves the next one.
    timer1_.setInterval(RunAlarmClockTick(shell_, now));
    UpdateTrayClock(now);
}

void frmOptionBar::UpdateTrayClock() {
    UpdateTrayClock(clock().now());
}

void frmOptionBar::UpdateTrayClock(const DateTime& now) {
    const QDate today(now.date.year, now.date.month, now.date.day);
    tray_->setToolTip(
        QStringLiteral("Kestrelday 4.0  [") +
        QString::fromStdString(TrayClockTime(now.hour, now.minute)) + QStringLiteral(", ") +
        QLocale::system().toString(today, QLocale::ShortFormat) + QStringLiteral("]"));
}

void frmOptionBar::SplashTick() {
    // The counter is compared before it goes up, so the splash goes on the tick after the one that
    // made it 2. The cast gives null when there is no splash window, and then just the timer
    // stops.
    if (splashCounter_ == 2) {
        timer2_.stop();
        if (auto* s = qobject_cast<frmSplash*>(shell_.splash())) s->dismiss();
    }
    ++splashCounter_;
}

BarSettings frmOptionBar::currentSettings() const {
    // Saved as placed unless the window has moved or changed size since.
    auto twips = [this](int pixels, std::int16_t placed) {
        // Converting back can lose twips: with 15 to the pixel, a stored 287 shows as 19, and 19
        // would come back as 285. Keeping 287 while the pixels still match stops the place from
        // drifting from run to run.
        return TwipsToPixels(placed, this) == pixels ? placed : ToSlot(PixelsToTwips(pixels, this));
    };
    BarSettings s;
    s.Top = twips(y(), placed_.Top);
    s.Left = twips(x(), placed_.Left);
    s.Height = twips(height(), placed_.Height);
    s.Width = twips(width(), placed_.Width);
    s.ShowOnStartup = showOnStartup() ? 1 : 0;
    s.AlwaysOnTop = alwaysOnTop() ? 1 : 0;
    s.Arrangement = static_cast<std::int16_t>(arrangement_);
    return s;
}

void frmOptionBar::doExitProgram() {
    // Each step goes on whatever the one before it did: the program ends.
    // A placement that cannot be saved leaves the old one for the next start.
    try {
        (void)WriteBarSettings(shell_.state().ProgramFolder, currentSettings());
    } catch (...) {
    }
    tray_->setEnabled(false);
    close();
    EndProcess(0);
}

} // namespace kd
