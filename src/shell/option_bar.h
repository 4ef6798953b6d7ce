#pragma once

#include <QTimer>
#include <QWidget>

namespace kd {

class Shell;

// The resident tool bar window. Loaded first, hidden until its settings say
// otherwise; owns the alarm clock (Timer1) and the splash timer (Timer2).
class frmOptionBar : public QWidget {
    Q_OBJECT
public:
    explicit frmOptionBar(Shell& shell, QWidget* parent = nullptr);

    Shell& shell() { return shell_; }
    QTimer* alarmTimer() { return &timer1_; }
    QTimer* splashTimer() { return &timer2_; }

    // Start-up step 7: position, arrangement, always on top, show on start-up.
    void applyStoredSettings();
    // Starts both clocks; the start-up's last act.
    void startTimers();

    // The alarm clock's tick (Timer1).
    void AlarmClockTick();
    // Puts the time into the tray icon's tool tip; the end of every tick.
    void UpdateTrayClock();
    // The splash timer's tick (Timer2): closes the splash at the third tick.
    void SplashTick();
    int splashTicks() const { return splashCounter_; }

    // Saves the bar's settings, removes the tray icon and ends the process.
    void doExitProgram();

private:
    Shell& shell_;
    QTimer timer1_;
    QTimer timer2_;
    int splashCounter_ = 0;
};

} // namespace kd
