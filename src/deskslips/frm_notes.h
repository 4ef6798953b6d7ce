#pragma once

#include "deskslips/deskslip_list.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace kd {

class CoolBar;
class Navigator;

// "Kestrelday -- DESKSLIPS": every Deskslip in a list with a colour filter,
// rebuilt from the file whenever the window becomes active. Created on
// first show, destroyed when closed.
//
//   Toolbar1(1) "New "       NewDeskslip           (mnuNewNote "   New Deskslip")
//   Toolbar1(2) "View "      OpenSelected          (mnuViewNote "   View/Edit Deskslip")
//   Toolbar1(3) " Delete"    DeleteDeskslip        (mnuDeleteNote "   Delete Deskslip")
//   cmbView                  the filter: "All Notes", "Blue Notes" .. "Yellow Notes"
//   Toolbar2(1) "Close "     closes the window     (mnuCloseNotes "   Close Notes window")
//   ListView1                the list: lvwDetails, or lvwIcons while mnuLargeIcons is ticked
//   mnuSavePrefs             "   Save preferences on exit": \config\bnconf.vqc on close
//   mnuUseSchPrefs           ToggleScheduleLook: the schedule's look or DefaultNotesLook
class frmNotes final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmNotes(Navigator& shell, QWidget* parent = nullptr);
    ~frmNotes() override;

    void RefreshDeskslipList();
    // The selected item's record number, 0 for none.
    int selectedRecord() const;
    void OpenSelected();
    void DeleteDeskslip();
    void ToggleScheduleLook();
    void ToggleLargeIcons();

    // The role that holds a row's key ("r" + record number).
    static constexpr int KeyRole = Qt::UserRole + 1;
    QStandardItemModel* model() const { return model_; }
    QTreeView* detailsView() const { return details_; }
    QListView* iconsView() const { return icons_; }
    // The view in front.
    QWidget* currentView() const;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildBody();
    void applyLook();
    void relayout();
    void selectKey(const std::string& key);

    Navigator& shell_;
    bool reportedUnreadable_ = false;
    std::vector<NoteListRow> shown_; // what the list holds

    CoolBar* coolBar_ = nullptr;
    QComboBox* view_ = nullptr;      // cmbView
    QStackedWidget* list_ = nullptr; // ListView1
    QTreeView* details_ = nullptr;
    QListView* icons_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* clockTimer_ = nullptr;

    QAction* mnuSavePrefs_ = nullptr;
    QAction* mnuUseSchPrefs_ = nullptr;
    QAction* mnuLargeIcons_ = nullptr;
};

} // namespace kd
