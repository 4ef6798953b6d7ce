/*
 * Wraps QSystemTrayIcon and turns its activations into buttonUsed. The right button is not
 * reported: the system opens the menu given to setMenu, and simulateButton opens the same menu
 * itself. The wrapper keeps its own tool tip, menu and enabled state.
 */
#include "tray_icon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

namespace kd {

namespace {
// While empty, desktopHasTray() asks the system.
std::optional<bool> g_hasTray;
} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), sys_(new QSystemTrayIcon(this)) {
    connect(sys_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
        case QSystemTrayIcon::Context: break; // the system has opened the menu itself
        case QSystemTrayIcon::MiddleClick: emit buttonUsed(Middle); break;
        // Single and double clicks both count as the left button.
        default: emit buttonUsed(Left); break;
        }
    });
}

TrayIcon::~TrayIcon() {
    if (sys_) sys_->hide();
}

void TrayIcon::setIcon(const QIcon& icon) {
    sys_->setIcon(icon);
}

void TrayIcon::setToolTip(const QString& text) {
    toolTip_ = text;
    sys_->setToolTip(text);
}

void TrayIcon::setMenu(QMenu* menu) {
    menu_ = menu;
    // Handed to the system so it opens where the desktop expects it.
    sys_->setContextMenu(menu);
}

void TrayIcon::setEnabled(bool on) {
    enabled_ = on;
    sys_->setVisible(on);
}

bool TrayIcon::desktopHasTray() {
    return g_hasTray ? *g_hasTray : QSystemTrayIcon::isSystemTrayAvailable();
}

std::optional<bool> TrayIcon::overrideDesktopHasTray(std::optional<bool> has) {
    return std::exchange(g_hasTray, has);
}

void TrayIcon::simulateButton(int button) {
    if (!enabled_) return;
    if (button == Right) {
        // menu_ is a QPointer, so a menu destroyed elsewhere reads as null here.
        if (menu_) menu_->popup(QCursor::pos());
        return;
    }
    emit buttonUsed(button);
}

} // namespace kd
