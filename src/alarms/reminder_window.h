#pragma once

#include "alarm_due.h"
#include "reminder_item.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QTimer;

namespace kd {

class LimitedTextEdit;
class Navigator;

// "Kestrelday Schedule Alarm": one due message alarm. The user dismisses it,
// marks the item complete, deletes it, or reschedules it into the editor.
//
// control          caption                                   what it does
// lblTime, lblCategory, lblReminderText                      the alarm's time, category, text
// Check2           "Mark this item as COMPLETED in my ..."   on Ok, marks the item complete
// Check1           "Delete this item from my To-Do list."    on Ok, deletes the item
// Command1         "&Ok"                                     doOk: does what is ticked, closes
// Command2         "Reschedule"                              doReschedule: the item in the editor
// StatusBar1.Clock                                           the time now
// (notification)   "OK", "Reschedule"                         as Command1, Command2
class frmReminder : public QWidget {
    Q_OBJECT
public:
    frmReminder(Navigator& shell, ReminderData data, QWidget* parent = nullptr);

    const ReminderData& data() const { return data_; }
    QString shownText() const;

    // "&Ok" and "Reschedule".
    void doOk();
    void doReschedule();

    // Sends the desktop notification whose "OK" and "Reschedule" do what the
    // buttons do; it is taken back when the window closes.
    void notifyDesktop();
    // Why the alarm's sound was not heard, shown as the window's tool tip.
    void setSoundProblem(const QString& why);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void deleteBoxChanged();
    void caretToEnd();
    void finish();
    // Reports a failed or impossible write; true when the outcome was Done.
    bool report(ReminderResult result, const std::string& why);

    Navigator& shell_;
    ReminderData data_;
    bool closing_ = false;
    quint32 notification_ = 0;
    QLabel* band_;
    QLabel* lblCategory_;
    LimitedTextEdit* lblReminderText_;
    QCheckBox* Check2_;
    QCheckBox* Check1_;
    QLabel* clockPanel_;
    QTimer* clockTimer_;
};

// Opens a reminder for a due alarm, modeless, in front, in the middle of the
// screen with the pointer (a little below and right of those already open),
// with its desktop notification; it is deleted when it closes.
frmReminder* OpenReminder(Navigator& shell, const ReminderData& data);

} // namespace kd
