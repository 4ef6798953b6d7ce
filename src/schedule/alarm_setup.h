#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kd {

class Navigator;
class frmAddToDoItem;

// "Kestrelday -- SETUP ALARM": the sound file and the two alarm choices of
// the item in the editor. "Done" hands them to the editor; the close box
// closes without handing anything.
//
// control          caption                  what it does
// txtSoundName     "&Sound file:"           the sound played when the alarm is due
// Command1         "..."                    doBrowse: choose the sound file
// Check1           "Play Sound "            the alarm sounds
// chkReminderText  "Display a Popup ..."    the alarm opens a reminder window
// Command2         "Test"                   doTest: plays the sound, shows the popup text
// Command4         "Done"                   doDone: hands the choices to the editor
class frmAlarm : public QWidget {
    Q_OBJECT
public:
    explicit frmAlarm(Navigator& shell, QWidget* parent = nullptr);

    // What the editor's "Setup" puts in: a sound file (empty keeps the box as
    // it is) and the two choices.
    void prepare(const QString& soundFile, bool playSound, bool popup);
    // The activation: the editor's time and date, the default sound file for
    // an empty box.
    void refreshFromEditor();

    void doBrowse();
    void doTest();
    void doDone();

protected:
    bool event(QEvent* e) override;

private:
    frmAddToDoItem* editor() const;

    Navigator& shell_;
    QLabel* lblAlarmTime_;
    QLineEdit* txtDate_;
    QLineEdit* txtSoundName_;
    QCheckBox* Check1_;
    QCheckBox* chkReminderText_;
};

} // namespace kd
