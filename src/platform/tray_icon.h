#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QSystemTrayIcon;

namespace kd {

// The program's icon in the notification area. Shows an icon with a tool tip
// while enabled; the right button opens its menu, any other button is
// reported. Where the desktop has no notification area it keeps its state and
// shows nothing.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum Button { Left = 1, Right = 2, Middle = 4 };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    QString toolTip() const { return toolTip_; }
    // The menu the right button opens.
    void setMenu(QMenu* menu);
    QMenu* menu() const { return menu_; }
    // Shown while enabled, removed from the notification area when disabled.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // Whether the desktop has a notification area (tests may decide).
    static bool desktopHasTray();
    // Returns the override it replaces.
    static std::optional<bool> overrideDesktopHasTray(std::optional<bool> has);

    // A button used on the icon, as the system reports it.
    void simulateButton(int button);

signals:
    // A button other than the right one was used on the icon.
    void buttonUsed(int button);

private:
    QSystemTrayIcon* sys_ = nullptr;
    QPointer<QMenu> menu_;
    QString toolTip_;
    bool enabled_ = false;
};

} // namespace kd
