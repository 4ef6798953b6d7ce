#pragma once

#include "day_rows.h"
#include "frm_hours.h"
#include "schedule/schedule_choices.h"
#include "schedule_layout.h"
#include "schedule_look.h"
#include "store/tasks_notes.h"
#include "widgets/control_array.h"
#include "widgets/drawn_rows.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QTimer;
class QToolButton;
class QTreeView;

namespace kd {

class CoolBar;
class DayListModel;
class LimitedTextEdit;
class Navigator;
class frmScheduleConfig;

// "Schedule & Tasks": one date's schedule beside its To-Do list and note.
// The list is rebuilt from the files on every activation and after every
// change made here; the To-Do entries and the note (and, while the option is
// ticked, the window's preferences) are written back whenever the window is
// left.
//
// control               caption            what it does
// Toolbar1(1), mnuNew*  "New "             Command2_Click: a new item in the editor
// Toolbar1(2), mnuEdit  "Edit "            EditSelectedItem: the row's item in the editor
// Toolbar1(3)           "Delete "          DeleteSelectedItem, after asking
// Toolbar1(5), (6)      "To Do ", "Notes " show or hide the To-Do list, the note
// Toolbar2(1)           "Hours "           OpenDisplayHours: which hour rows show
// Toolbar3(1..3)        "Categories" ..    the row texts' category, "Alarm", exact time
// Toolbar4(1), (2)      "Colors ", "Close " OpenScheduleConfig; CloseScheduleWindow
// Toolbar5(1..3)        "Bigger" ..        ChangeTextSize: bigger, smaller, bold
// cmbDisplayCriteria    "Display"          which items the list shows
// cmbFonts              "Font Style"       the text font of list, entries and note
// ListView1             the day's rows     double-click or Enter: edit, or new at that hour
// txtToDo(1..6), txtNote                   the date's To-Do entries and note, saved on leave
// mnuSavePrefs          "Save preferences on close"  SaveOnLeave also writes the settings
// mnuAlign*, mnuWidth*  the To-Do menu     ChangeAlignment, ChangePanelWidth
// mnuPrint              "Print Schedule && Tasks"   PrintDay
class frmToDo final : public QMainWindow, public ScheduleLookTarget {
    Q_OBJECT
public:
    explicit frmToDo(Navigator& shell, QWidget* parent = nullptr);
    ~frmToDo() override;

    void RefreshDayView();
    // The new-item operation: prepares the editor for SelectedDate and shows it.
    void Command2_Click();
    void EditSelectedItem();
    void DeleteSelectedItem();
    void ToggleItemComplete();
    void SaveDayTasksAndNote();
    void SaveOnLeave();
    void CloseScheduleWindow();
    void SyncViewMenuChecks();
    void ClearToDoList();
    void OpenDisplayHours();
    // "   Print Schedule && Tasks": the date as the window shows it.
    void PrintDay();
    // "Colors ": the colours and stationery dialog, one at a time.
    void OpenScheduleConfig();
    void SetMenuPictures();
    // The font tool bar's buttons.
    void ChangeTextSize(TextSizeButton button);
    // "   Align to left" and "   Align to right" alike.
    void ChangeAlignment();
    // "   20% width" .. "   50% width".
    void ChangePanelWidth(int percent);
    // The status bar's date and time from the program's clock.
    void UpdateStatusClock();

    // ScheduleLookTarget, for the colours dialog.
    NoteLook currentNoteLook() const override;
    void setDayListPicture(const QPixmap& picture) override;
    void setScheduleColours(const QColor& background, const QColor& text) override;

    // The window's copy of \config\schcfg.vqc.
    const ScheduleSettings& settings() const { return settings_; }
    // What the re-layout is computed from: the window's size and switches.
    ScheduleLayoutInput layoutInput() const;
    frmScheduleConfig* configDialog() const;

    // The date whose To-Do entries and note the boxes hold ("" before the
    // first refresh).
    const std::string& loadedDate() const { return loadedDate_; }
    ShowSwitches showSwitches() const;
    DayListModel* rowsModel() const { return model_; }
    frmHours* hoursDialog() const { return hours_.data(); }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildBody();
    QAction* toolButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                        int picture);
    void buildCoolBar();
    void fillDisplayCriteria();
    void fillFontList();
    void showFontName(const QString& name);
    void applyTextFont();
    void relayout();
    // Creating the window: \config\schcfg.vqc and \config\schcfg2.vqc.
    void loadPreferences();
    // The preference half of SaveOnLeave.
    void savePreferences();

    // A refresh asked for from the window itself first writes what was typed.
    void refreshFromWindow();
    void writeBoxes();
    void loadBoxes(const std::string& date);
    // The six To-Do boxes (0..5), then the note (6).
    LimitedTextEdit* box(int i) const;
    DayTasks boxTasks() const;
    void newItem(bool fromRightClick);
    void openSelectedRow();
    int selectedRow() const;
    // Whether the row's key still names the record it was built from (the
    // files may have changed under the list).
    bool rowStillStored(const DayRow& row) const;
    void showSwitchFromMenu(int button);
    // The list's mouse: a click changes only the row pressed, as drawn.
    bool listMouseEvent(QEvent* e);

    Navigator& shell_;
    std::string loadedDate_;
    // The boxes as loaded: only what differs from them is written.
    std::string loadedNote_;
    DayTasks loadedTasks_;
    bool leaving_ = false;
    DrawnRowClicks listClicks_;

    QWidget* client_ = nullptr; // everything below the menu bar, placed in twips
    CoolBar* coolBar_ = nullptr;
    QFrame* header_ = nullptr; // Label2
    QLabel* label1_ = nullptr;
    QTreeView* list_ = nullptr;
    DayListModel* model_ = nullptr;
    // The schedule files of the last refresh; their room is reused by the next.
    DayFilesRoom dayFiles_;
    QComboBox* criteria_ = nullptr;
    QComboBox* fonts_ = nullptr; // cmbFonts
    QFrame* toDoFrame_ = nullptr;
    QLabel* toDoHeading_ = nullptr;     // tb10(0)
    QFrame* noteHeading_ = nullptr;     // tb11
    QLabel* noteHeadingText_ = nullptr; // its inner picture
    LimitedTextEdit* note_ = nullptr;
    std::array<LimitedTextEdit*, 6> toDo_{};
    std::array<QToolButton*, 6> done_{};

    ControlArray<QAction*, 6> tb1_; // Toolbar1(1) .. Toolbar1(6); 4 is a separator
    QAction* hoursButton_ = nullptr;
    ControlArray<QAction*, 3> tb3_;      // Toolbar3(1) .. Toolbar3(3)
    ControlArray<QAction*, 3> tb5_;      // Toolbar5(1) .. Toolbar5(3)
    ControlArray<QAction*, 3> showMenu_; // the Schedule menu's show entries, as Toolbar3
    QAction* mnuShowToDo_ = nullptr;
    QAction* mnuShowNotes_ = nullptr;
    QAction* mnuSavePrefs_ = nullptr;
    QAction* mnuAlignLeft_ = nullptr;
    QAction* mnuAlignRight_ = nullptr;
    std::array<QAction*, 4> widthEntries_{}; // 20%, 25%, 33%, 50%
    QLabel* statusDate_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QTimer* statusClock_ = nullptr;
    QPointer<frmHours> hours_;
    QPointer<frmScheduleConfig> config_;

    ScheduleSettings settings_;
    // The look last read from \config\schcfg2.vqc or given by the colours
    // dialog; written with the font name when that file holds no record.
    ScheduleLookRecord look_;
    QString fontName_ = QStringLiteral("Arial");
};

} // namespace kd
