#pragma once

#include "calendar_layout.h"
#include "month_grid.h"

#include <QColor>
#include <QMainWindow>

#include <array>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolBar;

namespace kd {

class CoolBar;
class Navigator;

// The Appointment Calendar: one month as a grid of dates, today marked and,
// while Auto Highlight is on, the dates whose items match the filter. The
// quick scan panel lists the items of the date under the mouse (or the one
// the keyboard is on) and empties when the mouse leaves the grid; a click on
// a date, or Return or Space on it, opens the "Schedule & Tasks" window on
// it. The arrow keys move from date to date, Page Up and Page Down change the
// month. Rebuilt from the month's file on every activation.
class frmAppointments final : public QMainWindow {
    Q_OBJECT
public:
    frmAppointments(Navigator& shell, CalendarMemory& memory, QWidget* parent = nullptr);
    ~frmAppointments() override;

    void RefreshCalendar();
    // "   Clear Highlights": only the colours on the screen change.
    void ClearHighlights();
    void PrintCalendar();
    // "Close " and "   Close Calendar widow".
    void CloseCalendar();
    void UpdateStatusClock();

    // The colour a cell of this window shows for c.
    QColor colourOf(CellColour c) const;
    const MonthCalendar& calendar() const { return calendar_; }
    bool autoHighlight() const;
    bool quickScan() const;
    CalendarLayoutInput layoutInput() const;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void buildCoolBar();
    void buildBody();
    void setMenuPictures();
    void fillFilterBox();
    void fillYears();
    void loadSettings();
    void saveSettings();
    void relayout();
    // Shows the cells' captions, keys and colours and the panel as computed.
    void drawCells();
    void drawPanel();
    void reportReadFailure();

    void chooseMonth(int month);
    void chooseYear(int index);
    // A switch's button or menu item flipped, however: the other follows
    // and the window acts once.
    void autoHighlightToggled(bool on);
    void quickScanToggled(bool on);
    // The filter box's typing rules; true when the key is discarded.
    bool filterKeyPress(QKeyEvent* k);
    void openDate(int cell);
    void followMouse(int cell);
    // The mouse has left the grid.
    void leaveGrid();
    // The grid's keys: true when the key was the grid's.
    bool gridKeyPress(QKeyEvent* k);
    // The date the keyboard is on moves by days (across months too), or to
    // another month keeping the day.
    void moveFocusDay(int days);
    void moveFocusMonth(int months);
    // The cell of the day the keyboard is on; -1 when the day is not shown.
    int focusCell() const;
    // Only the keyboard's cell is in the Tab order, and it alone looks focused.
    void placeFocusCell();

    Navigator& shell_;
    CalendarMemory& memory_;
    MonthCalendar calendar_;
    bool closing_ = false;
    int focusDay_ = 0; // the day of the shown month the keyboard is on; 0 before the first

    QWidget* client_ = nullptr;
    CoolBar* coolBar_ = nullptr;
    QAction* autoButton_ = nullptr;               // Toolbar1(1)
    QAction* quickButton_ = nullptr;              // Toolbar3(1)
    std::array<QAction*, 13> months_{};           // Toolbar2(1) .. Toolbar2(12)
    QComboBox* filter_ = nullptr;                 // cmbCategory
    QComboBox* years_ = nullptr;                  // cmbYear
    QFrame* frame_ = nullptr;                     // Frame2
    QLabel* title_ = nullptr;                     // Label1(7)
    std::array<QLabel*, 7> headers_{};            // Label1(0) .. Label1(6)
    std::array<QLabel*, kCalendarCells> cells_{}; // dateBox(0) .. dateBox(41)
    QFrame* panel_ = nullptr;                     // Frame11
    QLabel* panelTitle_ = nullptr;                // Label11
    QLabel* panelPicture_ = nullptr;
    QFrame* panelBox_ = nullptr;
    QPlainTextEdit* events_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QTimer* statusClock_ = nullptr;

    QAction* mnuSavePrefs_ = nullptr;
    QAction* mnuQuickScan_ = nullptr;
    QAction* mnuAutoHighlight_ = nullptr;
};

} // namespace kd
