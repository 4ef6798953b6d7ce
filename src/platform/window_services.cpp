/*
 * Window-level helpers on top of Qt: pictures on menu entries, moving and resizing by mouse, twip
 * and pixel conversion, the program's clock, window placement and accessible roles. Moving and
 * resizing go first to the window system; if it declines, a self-deleting event filter on the
 * application follows the mouse until a button is released. Placement takes its cascade step from
 * the twip conversion, which rests on the logical DPI. The clock reads its zone from the cached
 * system zone, and the two install functions register objects for the rest of the run.
 */
#include "window_services.h"

#include "store/dates.h"
#include "time_zone.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimeZone>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kd {

void SetMenuPictures(QMenuBar* bar, const std::vector<MenuPicture>& entries) {
    if (!bar) return;
    const QList<QAction*> menus = bar->actions();
    for (const MenuPicture& e : entries) {
        // Positions are zero-based and count separators too; an entry that points outside the bar
        // or at something without a menu is skipped, and the rest still apply.
        if (e.menu < 0 || e.menu >= menus.size() || !menus[e.menu]->menu()) continue;
        const QList<QAction*> items = menus[e.menu]->menu()->actions();
        if (e.item < 0 || e.item >= items.size() || items[e.item]->isSeparator()) continue;
        items[e.item]->setIcon(e.picture);
        // Set per action, as this overrides an application-wide setting that hides menu icons.
        items[e.item]->setIconVisibleInMenu(true);
    }
}

namespace {

// Moves a window with the mouse until any button is released.
class ManualDrag final : public QObject {
public:
    // Has no parent and owns itself. The offset is taken from the frame because move() places a
    // top-level window by its frame: pressed at (500, 310) with the frame at (400, 300), it is
    // (100, 10), so a pointer at (620, 350) moves the frame to (520, 340).
    ManualDrag(QWidget* w, QPoint pressGlobal)
        : window_(w), offset_(pressGlobal - w->frameGeometry().topLeft()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        // The window may be destroyed in mid-drag; the guarded pointer is then null and the filter
        // retires.
        if (!window_) {
            deleteLater();
            return false;
        }
        if (ev->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(ev);
            window_->move(me->globalPosition().toPoint() - offset_);
            return true;
        }
        if (ev->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
        }
        // The release is passed on, so the widget that was pressed does not stay pressed.
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint offset_;
};

} // namespace

void DragWindow(QWidget* window, QPoint pressGlobal) {
    if (!window) return;
    QWidget* top = window->window();
    // There is no window handle until the native window exists; the manual drag covers that case
    // too.
    if (QWindow* h = top->windowHandle(); h && h->startSystemMove()) return;
    new ManualDrag(top, pressGlobal);
}

namespace {

// Resizes a window with the mouse until any button is released.
class ManualResize final : public QObject {
public:
    ManualResize(QWidget* w, Qt::Edges edges, QPoint pressGlobal)
        : window_(w), edges_(edges), press_(pressGlobal), start_(w->geometry()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (!window_) {
            deleteLater();
            return false;
        }
        if (ev->type() == QEvent::MouseMove) {
            const QPoint d = static_cast<QMouseEvent*>(ev)->globalPosition().toPoint() - press_;
            // Worked out from the starting rectangle on each move, so clamping at the minimum does
            // not build up an error when the pointer comes back.
            QRect g = start_;
            const QSize least = window_->minimumSize();
            // The left and top edges stop before the minimum size, otherwise the opposite edge
            // would be pushed along. With left 100, right 499 and minimum width 200, a drag of 350
            // gives min(450, 299) = 299.
            if (edges_ & Qt::LeftEdge)
                g.setLeft(std::min(g.left() + d.x(), g.right() - least.width()));
            if (edges_ & Qt::RightEdge) g.setRight(g.right() + d.x());
            if (edges_ & Qt::TopEdge)
                g.setTop(std::min(g.top() + d.y(), g.bottom() - least.height()));
            if (edges_ & Qt::BottomEdge) g.setBottom(g.bottom() + d.y());
            window_->setGeometry(g);
            return true;
        }
        if (ev->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    Qt::Edges edges_;
    QPoint press_;
    QRect start_;
};

} // namespace

void ResizeWindow(QWidget* window, Qt::Edges edges, QPoint pressGlobal) {
    if (!window || !edges) return;
    QWidget* top = window->window();
    if (QWindow* h = top->windowHandle(); h && h->startSystemResize(edges)) return;
    new ManualResize(top, edges, pressGlobal);
}

double LogicalDpi(const QWidget* w) {
    if (w) return w->logicalDpiX();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInchX();
    return 96.0;
}

// A twip is 1/1440 inch: at 96 DPI, 360 twips make 24 pixels.
int TwipsToPixels(int twips, const QWidget* w) {
    return static_cast<int>(std::lround(twips * LogicalDpi(w) / 1440.0));
}

int PixelsToTwips(int pixels, const QWidget* w) {
    return static_cast<int>(std::lround(pixels * 1440.0 / LogicalDpi(w)));
}

namespace {
class SystemClock final : public Clock {
public:
    DateTime now() const override {
        // From the zone read once: the local time of the C library looks at
        // the zone's file on every call.
        const QTimeZone& zone = SystemTimeZone();
        // Date and time come from one reading, so they cannot fall on different sides of midnight.
        const QDateTime t = zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(zone)
                                           : QDateTime::currentDateTime();
        const QDate d = t.date();
        const QTime tm = t.time();
        return {{d.year(), d.month(), d.day()}, tm.hour(), tm.minute(), tm.second()};
    }
};
} // namespace

void InstallSystemClock() {
    // Static because the clock is handed over by address and must outlive this call.
    static SystemClock c;
    setClock(&c);
}

void PlaceOnPointerScreen(QWidget* window, int step) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen || !window) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    const int offset = step * TwipsToPixels(360, window);
    QPoint at =
        area.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(offset, offset);
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires;
    // a window wider than the screen therefore starts at its left edge. On a 1920-pixel area at 0,
    // a window 800 wide can start at 1120 at most.
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    window->move(at);
}

namespace {

// Reached only when no class between the window's own and QWidget has an
// accessible interface of its own, so dialogs, main windows and the like keep
// theirs.
QAccessibleInterface* plainWindowRole(const QString& className, QObject* object) {
    // Null tells Qt to go on looking, so child widgets and other classes keep their usual
    // interface.
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Tool: return new QAccessibleWidget(w, QAccessible::Window);
    case Qt::Dialog:
    case Qt::Sheet: return new QAccessibleWidget(w, QAccessible::Dialog);
    default: return nullptr;
    }
}

} // namespace

void InstallWindowRoles() {
    // The static's initialiser registers the factory on the first call only; the comma supplies a
    // value, since installFactory returns none.
    static const bool installed = (QAccessible::installFactory(plainWindowRole), true);
    (void)installed;
}

} // namespace kd
