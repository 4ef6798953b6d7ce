#include "option_bar.h"

#include "alarms/alarm_clock.h"
#include "shell.h"

#include <QApplication>

namespace kd {

frmOptionBar::frmOptionBar(Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), shell_(shell) {
    setObjectName(QStringLiteral("frmOptionBar"));
    setWindowTitle(QStringLiteral("Kestrelday"));
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer1_.setInterval(1000);
    timer2_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &frmOptionBar::AlarmClockTick);
    connect(&timer2_, &QTimer::timeout, this, &frmOptionBar::SplashTick);
}

void frmOptionBar::applyStoredSettings() {}

void frmOptionBar::startTimers() {
    timer1_.start();
    timer2_.start();
}

void frmOptionBar::AlarmClockTick() {
    timer1_.setInterval(RunAlarmClockTick(shell_));
    UpdateTrayClock();
}

void frmOptionBar::UpdateTrayClock() {}

void frmOptionBar::SplashTick() {
    if (splashCounter_ == 2) {
        timer2_.stop();
        if (QWidget* s = shell_.splash()) s->close();
    }
    ++splashCounter_;
}

void frmOptionBar::doExitProgram() {
    close();
    QApplication::exit(0);
}

} // namespace kd
