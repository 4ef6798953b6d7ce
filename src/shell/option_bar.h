#pragma once

#include "store/bar_settings.h"
#include "store/dates.h"
#include "widgets/control_array.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <array>

class QAction;
class QMenu;
class QToolButton;

namespace kd {

class Shell;
class TrayIcon;

// The resident tool bar window: a black strip to drag it by, twelve picture
// buttons, the tray icon with its menu, and the bar's own menu. Loaded first,
// hidden until its settings say otherwise; owns the alarm clock (Timer1) and
// the splash timer (Timer2).
//
// control                caption (tool tip)                what it does
// Picture1, Image1       the black strip and its title     drag the bar; right-click: mnuPopup2
// Toolbar1.Buttons(1)    "Pin/Unpin to desktop"            fixes the bar in place or frees it
// Toolbar1.Buttons(2..9) "Open Contact Book" .. "Tools..."  the Navigator operation of each
// Toolbar1.Buttons(10)   "Help"                            the local help pages
// Toolbar1.Buttons(11)   "Search"                          the search over all areas
// Toolbar1.Buttons(12)   "Hide Toolbar"                    HideToolbar: hides the bar (the tray
// stays) TrayIt1                "Kestrelday"                      shows the bar; right-click:
// mnuPopup1 mnuPopup1 (mnuTray*)   the tray menu                     the windows, "Exit Kestrelday"
// mnuPopup2              the bar's menu                    hide, on top, show on start-up, layout
// Timer1                                                   AlarmClockTick: due alarms
// Timer2                                                   SplashTick: the start-up splash's end
class frmOptionBar : public QWidget {
    Q_OBJECT
public:
    explicit frmOptionBar(Shell& shell, QWidget* parent = nullptr);
    ~frmOptionBar() override;

    Shell& shell() { return shell_; }
    QTimer* alarmTimer() { return &timer1_; }
    QTimer* splashTimer() { return &timer2_; }

    // Start-up step 7: position, arrangement, always on top, show on start-up.
    // Started at login (`atLogin`), the bar stays in the tray where there is
    // one, whatever "Show Toolbar upon startup" says.
    void applyStoredSettings(bool atLogin = false);
    // Starts both clocks; the start-up's last act.
    void startTimers();

    // The alarm clock's tick (Timer1).
    void AlarmClockTick();
    // Puts the time into the tray icon's tool tip; the end of every tick.
    void UpdateTrayClock();
    void UpdateTrayClock(const DateTime& now);
    // The splash timer's tick (Timer2): closes the splash at the third tick.
    void SplashTick();

    // Ticks arrangement n (1..6) and gives the window and the button strip its size.
    void ApplyArrangement(int n);
    int arrangement() const { return arrangement_; }
    void SetAlwaysOnTop(bool on);
    bool alwaysOnTop() const;
    bool showOnStartup() const;
    // The pin is the picture of button 1: 2 means pinned.
    bool pinned() const { return pinPicture_ == 2; }
    int pinPicture() const { return pinPicture_; }

    // Button i (1..12) of Toolbar1.
    QToolButton* button(int i) const { return buttons_.at(static_cast<std::size_t>(i - 1)); }
    TrayIcon* tray() const { return tray_; }
    QMenu* trayMenu() const { return mnuPopup1_; }
    QMenu* barMenu() const { return mnuPopup2_; }
    // GlobalMenuIcons: glIcon(0) .. glIcon(10), beside the global menus' items.
    QIcon glIcon(int i) const { return glIcons_.at(static_cast<std::size_t>(i)); }

    // "Hide Toolbar". Without a notification area the bar is the way back into
    // the program: it hides only while another of its windows is shown (and
    // comes back when the last one goes); else it stays and says why.
    void HideToolbar();

    // Saves the bar's settings, removes the tray icon and ends the process.
    void doExitProgram();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildButtons();
    void buildMenus();
    void togglePin();
    void layoutStrip();
    void keepOnAScreen();
    void keepReachable();
    BarSettings currentSettings() const;

    Shell& shell_;
    QTimer timer1_;
    QTimer timer2_;
    int splashCounter_ = 0;

    QWidget* picture1_ = nullptr;
    QWidget* image1_ = nullptr;
    QWidget* toolbar1_ = nullptr;
    std::array<QToolButton*, kBarButtonCount> buttons_{};
    ControlArray<QIcon, 13> imageList1_; // ImageList1, pictures 1 .. 13
    std::array<QIcon, 11> glIcons_;
    int pinPicture_ = 1;
    bool reachableCheckQueued_ = false;

    TrayIcon* tray_ = nullptr;
    QMenu* mnuPopup1_ = nullptr;
    QMenu* mnuPopup2_ = nullptr;
    QAction* alwaysOnTopItem_ = nullptr;
    QAction* showOnStartupItem_ = nullptr;
    std::array<QAction*, kArrangementCount> arrangementItems_{};
    int arrangement_ = 1;

    // The twips last placed, saved back unchanged while the window still has
    // the pixels they gave, so no round trip drifts at odd resolutions.
    BarSettings placed_;
};

} // namespace kd
