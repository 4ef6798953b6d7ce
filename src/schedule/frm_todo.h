#pragma once

#include "day_rows.h"
#include "frm_hours.h"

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
class QToolButton;
class QTreeView;

namespace kd {

class DayListModel;
class LimitedTextEdit;
class Shell;

// "Schedule & Tasks": one date's schedule beside its To-Do list and note.
// The list is rebuilt from the files on every activation and after every
// change made here; the To-Do entries and the note are written back whenever
// the window is left.
class frmToDo final : public QMainWindow {
    Q_OBJECT
  public:
    explicit frmToDo(Shell& shell, QWidget* parent = nullptr);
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

  private:
    void buildMenus();
    void buildToolBars();
    void buildBody();
    QAction* toolButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                        int picture);
    void fillDisplayCriteria();
    void applyTextFont();
    void relayout();

    // A refresh asked for from the window itself first writes what was typed.
    void refreshFromWindow();
    void writeBoxes();
    void loadBoxes(const std::string& date);
    void newItem(bool fromRightClick);
    void openSelectedRow();
    int selectedRow() const;
    // Whether the row's key still names the record it was built from (the
    // files may have changed under the list).
    bool rowStillStored(const DayRow& row) const;
    void showSwitchFromMenu(int button);

    Shell& shell_;
    std::string loadedDate_;
    bool leaving_ = false;

    QLabel* label1_ = nullptr;
    QTreeView* list_ = nullptr;
    DayListModel* model_ = nullptr;
    QComboBox* criteria_ = nullptr;
    QFrame* toDoFrame_ = nullptr;
    QWidget* notesArea_ = nullptr;
    LimitedTextEdit* note_ = nullptr;
    std::array<LimitedTextEdit*, 6> toDo_{};
    std::array<QToolButton*, 6> done_{};

    std::array<QAction*, 7> tb1_{}; // Toolbar1 buttons 1..6
    QAction* hoursButton_ = nullptr;
    std::array<QAction*, 4> tb3_{};      // Toolbar3 buttons 1..3
    std::array<QAction*, 4> showMenu_{}; // the Schedule menu's show entries 1..3
    QAction* mnuShowToDo_ = nullptr;
    QAction* mnuShowNotes_ = nullptr;
    QAction* mnuSavePrefs_ = nullptr;
    QPointer<frmHours> hours_;

    int textSize_ = 9;
    QString fontName_ = QStringLiteral("Arial");
    int widthDivisor_ = 3;
    bool toDoOnLeft_ = false;
};

} // namespace kd
