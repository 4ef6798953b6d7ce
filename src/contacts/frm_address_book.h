#pragma once

#include "frm_index_card.h"
#include "store/contact_book_layout.h"
#include "store/storage.h"

#include <QMainWindow>
#include <QPointer>

#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QTabBar;
class QTreeView;

namespace kd {

class CoolBar;
class ContactListModel;
class Navigator;

// "Kestrelday -- CONTACT BOOK": the contacts of one address book, narrowed
// by an initial-letter tab, in a sortable list. Every activation rebuilds the
// list from the contact file and serves the requests of other windows.
class frmAddressBook final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAddressBook(Navigator& shell, QWidget* parent = nullptr);
    ~frmAddressBook() override;

    void doClickNew();
    void OpenContactCard();
    void RefreshContactList();
    void RefreshBookList(std::string_view contactFileBytes);
    void DefaultContactLook();
    void DeleteCurrentContact();
    void DeleteAllContacts();
    void PrintContactList();
    void ToggleScheduleLook();
    void SaveContactBookLayout();
    void SetMenuPictures();
    void CloseContactBook();

    // For the tests and the card.
    QTreeView* list() const { return list_; }
    ContactListModel* model() const { return model_; }
    QComboBox* bookBox() const { return cmbAddressBook_; }
    QTabBar* tabStrip() const { return tabs_; }
    QString title() const;
    QString statusText() const;
    frmIndexCard* card() const { return card_.data(); }
    QAction* savePrefsItem() const { return mnuSavePrefs_; }
    QAction* lookItem() const { return mnuUseSchPrefs_; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildBody();
    void loadLayout();
    void activate();
    void relayout();
    void setTitle();
    // One read of the contact file, the user told once when it fails.
    FileBytes readContactFile();
    void fillList(FileBytes bytes);
    void fillBooks(std::string_view bytes);
    // A card with unsaved edits is asked about first; false when it stays.
    bool cardMayBeReused();
    frmIndexCard* takeCard();
    // The record of the row chosen in the list, 0 for none.
    int selectedRecord() const;

    Navigator& shell_;
    bool activating_ = false;
    bool leaving_ = false;
    bool layoutReadable_ = true;
    ContactBookLayout layout_;

    QWidget* client_ = nullptr;
    CoolBar* coolBar_ = nullptr;
    QComboBox* cmbAddressBook_ = nullptr;
    QFrame* header_ = nullptr;
    QLabel* lblBook_ = nullptr;
    QFrame* tabFrame_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QTreeView* list_ = nullptr;
    ContactListModel* model_ = nullptr;
    QLabel* statusDate_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QLabel* statusMessage_ = nullptr;
    QAction* mnuSavePrefs_ = nullptr;
    QAction* mnuUseSchPrefs_ = nullptr;
    QAction* saveButton_ = nullptr; // Toolbar3(3)
    QPointer<frmIndexCard> card_;
};

} // namespace kd
