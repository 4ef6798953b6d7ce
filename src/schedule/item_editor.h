#pragma once

#include "item_form.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kd {

class LimitedTextEdit;
class Navigator;
class Spinner;

// The item editor "Kestrelday -- SCHEDULE ITEM": creates and changes one
// schedule item. A stored item is taken out of its file while it is edited
// (held in \data\temp.vqd); applying appends the edited item, cancelling puts
// the held one back. It never holds two: a new item or another stored item
// first puts the held one back.
//
// control                 caption           what it does
// cmbRecur                "&Occurs:"        once, or a weekday or every day (the DateTag)
// txtMonth..txtAmPm       "&Date:", "&Time:" read-only; changed by scrMonth..scrAmPm or keys
// Combo1                  "C&ategory:"      the item's category
// txtDescription          "Descr&iption:"   the text; its first line titles the window
// chkAlarmOn              "On/Off"          alarmSwitched: the alarm on or off
// butAlarmSetUp           "Setup"           openSetup: frmAlarm for sound and popup
// butTest                 "Test"            testSound: plays the chosen sound
// Command3                "Apply/Continue"  SaveItem, the window stays for the next item
// Command2                "Apply/Done"      doApplyDone: SaveItem, then closes
// Command1                "&Cancel"         doCancel: puts a held item back and closes
// Command4                "&Help"           the local help pages
class frmAddToDoItem : public QWidget {
    Q_OBJECT
public:
    explicit frmAddToDoItem(Navigator& shell, QWidget* parent = nullptr);

    // EditItem: loads stored item n of file and shows the editor. False when
    // it could not (the user was told).
    bool doEditItem(int n, const std::filesystem::path& file, QWidget* caller = nullptr);
    // The new-item values for date and hour; shown unless show is false.
    bool doPrepareNewItem(const std::string& dateKey, int hour24, bool show,
                          QWidget* caller = nullptr);

    // "Apply/Continue": validates and appends the item; true when saved.
    bool SaveItem();
    // "Apply/Done": SaveItem, and closes when it saved.
    void doApplyDone();
    // "&Cancel": puts a held item back and closes.
    void doCancel();
    // Shows the weekday of the date, folding a day the month lacks back to 1.
    void ShowWeekday();

    ItemForm form() const;
    void setForm(const ItemForm& f);

    // What the alarm set-up dialog reads and hands back.
    QString alarmTimeText() const;
    QString dateText() const; // MM-DD-YYYY
    QString descriptionText() const;
    QString soundFile() const; // butTest's tool tip: the file, or "NONE"
    bool playSound() const { return playSound_; }
    bool popup() const { return popup_; }
    void setAlarmSetup(const QString& soundFile, bool playSound, bool popup);

    // The refresh every activation runs.
    void refreshShownValues();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void buildTitle();
    void buildWhen();
    void buildWhat();
    void buildAlarm();
    void buildButtons();
    void showNumbers();
    void updateAlarmTime(bool minuteChanged = false);
    void recurrenceChosen();
    void alarmSwitched();
    void testSound();
    void openSetup();
    void dateChanged();
    void fillCategories();
    void selectCategory(const QString& name);
    // Puts a held item back, telling the user when it could not be.
    bool putBackHeld(QWidget* messageParent);
    void showEditor(QWidget* caller);
    void hideSetup();
    void closeEditor();

    Navigator& shell_;
    bool playSound_ = true;
    bool popup_ = true;
    bool closing_ = false;
    // The window that opened the editor, activated again when it closes.
    QPointer<QWidget> caller_;

    QLabel* lblTitle_;
    QLineEdit* txtMonth_;
    QLineEdit* txtDay_;
    QLineEdit* txtYear_;
    Spinner* scrMonth_;
    Spinner* scrDay_;
    Spinner* scrYear_;
    QLabel* weekday_;
    QLineEdit* txtHour_;
    QLineEdit* txtMinute_;
    QLineEdit* txtAmPm_;
    Spinner* scrHour_;
    Spinner* scrMinute_;
    Spinner* scrAmPm_;
    QLabel* lblAlarmTime_;
    QComboBox* cmbRecur_;
    QComboBox* Combo1_;
    LimitedTextEdit* txtDescription_;
    QCheckBox* chkAlarmOn_;
    QPushButton* butAlarmSetUp_;
    QPushButton* butTest_;
    QCheckBox* chkComplete_;
};

// The editor, made on first use (RegisterScheduleWindows names it).
frmAddToDoItem* ItemEditorWindow(Navigator& shell);

} // namespace kd
