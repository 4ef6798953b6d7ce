/*
 * Keeps the contact book window in step with the contact file. When the window becomes active,
 * activate() reads the file once, refills the book box from those bytes, then the list for the
 * chosen book and tab, and last serves pending requests for a new or a stored contact. Rows are
 * tied to the file by record number, so opening, deleting and printing go back to the file instead
 * of relying on the cells shown. card_ holds the one index card in use, and ContactCardChanged in
 * the shared AppState tells whether it has edits to ask about. The layout is read in the
 * constructor and written in closeEvent.
 */
#include "frm_address_book.h"

#include "book_geometry.h"
#include "contact_list_model.h"
#include "contact_printout.h"
#include "contact_rows.h"
#include "frm_index_card.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "print_contacts.h"
#include "schedule/schedule_entry.h"
#include "store/contact_store.h"
#include "store/slot_file.h"
#include "widgets/cool_bar.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTreeView>

#include <algorithm>
#include <limits>
#include <set>

namespace kd {

namespace {

// Shows the wait pointer for as long as the object lives. Qt stacks override cursors, so nested
// objects are fine as long as each set has its restore, which the destructor gives on every way
// out of the scope.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// The files the user has been told about this run: each unreadable file is
// reported once, and again only after it was readable in between.
std::set<std::string>& toldUnreadable() {
    // Static, so the set outlives the window: a book closed and opened again does not repeat a
    // message already given.
    static std::set<std::string> told;
    return told;
}

// Call this after every read, the good ones too: a success takes the file off the set, which is
// what lets a later failure be reported again.
void tellUnreadableOnce(QWidget* parent, const fs::path& file, const Status& s) {
    if (s) {
        toldUnreadable().erase(file.string());
        return;
    }
    // insert() gives false in second when the path was already there, so the test and the marking
    // are one step. The path is marked before the box opens, so a read made while it is open stays
    // silent.
    if (!toldUnreadable().insert(file.string()).second) return;
    services().messages->ok(
        parent, QStringLiteral("Kestrelday cannot read the file\r\n%1\r\n\r\nWhat it holds is not "
                               "shown, and the file is left as it is.\r\n\r\n%2")
                    .arg(QString::fromStdString(file.string()), toQString(s.error())));
}

// Designed geometry used while the layout file holds nothing.
constexpr int kLeastWidth = 3000, kLeastHeight = 2500;
// Room the window system's frame and title take, where it reports none.
constexpr int kFrameWidth = 120, kFrameHeight = 345;

// Names equal but for case are ordered by a case-sensitive compare, so "Work" comes before "work"
// whatever order the file gives. Only identical names tie, and fillBooks needs that fixed order to
// compare its lists.
bool lessBook(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

// The build calls must come before loadLayout(), which uses the list's header and the look item at
// once. The window deletes itself when closed, so nothing may keep a plain pointer to it past
// that.
frmAddressBook::frmAddressBook(Navigator& shell, QWidget* parent)
    : QMainWindow(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmAddressBook"));
    setWindowTitle(QStringLiteral("Kestrelday -- CONTACT BOOK"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildToolBars();
    buildBody();
    loadLayout();
}

frmAddressBook::~frmAddressBook() = default;

// ---------------------------------------------------------------- loading

void frmAddressBook::loadLayout() {
    const fs::path& folder = shell_.state().ProgramFolder;
    // The result is kept in layoutReadable_ because SaveContactBookLayout() depends on it much
    // later, when the window closes.
    const Status s = ReadContactBookLayout(folder, layout_);
    layoutReadable_ = s.ok();
    tellUnreadableOnce(this, ContactBookLayoutPath(folder), s);
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const ContactBookLayout& l = layout_;
    QHeaderView* h = list_->header();
    for (int c = 0; c < ContactBookLayout::kSizedColumns; ++c)
        h->resizeSection(c, std::max(px(l.widths[static_cast<std::size_t>(c)]), 4));
    if (l.stored) {
        // Stored numbers are 1-based columns by place. Filling places from the left means a move
        // shifts only sections at p or after it, so places already set stay right. With three
        // columns and order 3, 1, 2, the first pass turns 0 1 2 into 2 0 1 and the other passes
        // change nothing.
        for (int p = 0; p < ContactBookLayout::kColumns; ++p) {
            const int logical = l.order[static_cast<std::size_t>(p)] - 1;
            h->moveSection(h->visualIndex(logical), p);
        }
    }
    // A place on no screen (one since removed) or a size no window can have
    // gives the designed one.
    const bool sized = l.stored && l.width >= kLeastWidth && l.height >= kLeastHeight;
    // Width and height stand or fall together: a stored width of 2900 brings back the default
    // height too, even if the stored height was good.
    const int width = sized ? l.width : ContactBookLayout::kDefaultWidth;
    const int height = sized ? l.height : ContactBookLayout::kDefaultHeight;
    QPoint at(px(l.stored ? l.left : ContactBookLayout::kDefaultLeft),
              px(l.stored ? l.top : ContactBookLayout::kDefaultTop));
    // The point tested lies a little inside the window's corner, so a window hanging slightly over
    // the left edge is still accepted: on a screen starting at 0, a left of -8 is tested at 32.
    if (!QGuiApplication::screenAt(at + QPoint(40, 10)))
        if (QScreen* scr = QGuiApplication::primaryScreen())
            at = scr->availableGeometry().topLeft();
    move(at);
    // Stored sizes include the frame, while resize() takes the size without it. Saving adds the
    // same two constants back, so a window left alone does not grow or shrink from run to run;
    // change both places together.
    resize(px(width - kFrameWidth), px(height - kFrameHeight));
    mnuUseSchPrefs_->setChecked(!l.stored || l.scheduleLook);
    if (mnuUseSchPrefs_->isChecked())
        ApplyScheduleLook(list_, folder);
    else
        DefaultContactLook();
}

void frmAddressBook::SaveContactBookLayout() {
    // A layout file that could not be read is not written over either.
    if (!layoutReadable_) return;
    const auto tw = [this](int px) { return PixelsToTwips(px, this); };
    // Starts from the layout last read or written, so whatever is not set below is written back
    // unchanged.
    ContactBookLayout l = layout_;
    QHeaderView* h = list_->header();
    for (int c = 0; c < ContactBookLayout::kSizedColumns; ++c)
        l.widths[static_cast<std::size_t>(c)] = ToSlot(std::max(tw(h->sectionSize(c)), 1));
    // A minimised or maximised window keeps the place it had before.
    const QRect g = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    const QPoint at = isMinimized() || isMaximized() ? g.topLeft() : pos();
    l.top = ToSlot(tw(at.y()));
    l.left = ToSlot(tw(at.x()));
    l.height = ToSlot(tw(g.height()) + kFrameHeight);
    l.width = ToSlot(tw(g.width()) + kFrameWidth);
    l.scheduleLook = mnuUseSchPrefs_->isChecked();
    // The reverse of the loop in loadLayout(): place p gets its logical column plus 1.
    for (int p = 0; p < ContactBookLayout::kColumns; ++p)
        l.order[static_cast<std::size_t>(p)] = h->logicalIndex(p) + 1;
    // layout_ follows only after a successful write, so it keeps matching what the file is known
    // to hold.
    if (Status s = WriteContactBookLayout(shell_.state().ProgramFolder, l); s) layout_ = l;
}

// ---------------------------------------------------------------- activation

bool frmAddressBook::event(QEvent* e) {
    // A message box opened during activate() hands activation back to this window when it closes.
    // Without activating_ that would start a second refill inside the first, and leaving_ stops a
    // refill once closing has begun.
    if ((e->type() == QEvent::WindowActivate || e->type() == ShownWhileActiveEvent()) &&
        !leaving_ && !activating_)
        activate();
    return QMainWindow::event(e);
}

// The order matters: the path before the read, the books before the list that is filtered by them,
// and both before the requests, since opening a contact looks at the rows and the path.
void frmAddressBook::activate() {
    activating_ = true;
    AppState& st = shell_.state();
    st.ContactFilePath = ContactFilePathIn(st.ProgramFolder);
    {
        // This block takes the wait pointer away before the requests below, which may ask the user
        // about unsaved edits.
        BusyPointer busy;
        FileBytes bytes = readContactFile();
        // The book chosen stays chosen: the box is refilled before the list.
        RefreshBookList(bytes.view());
        // The view handed out above must be finished with here, because this call moves the bytes
        // away.
        fillList(std::move(bytes));
    }
    if (st.NewContactRequested) {
        // Cleared before it is served, so an activation that follows does not start a second new
        // contact.
        st.NewContactRequested = 0;
        doClickNew();
    }
    SetMenuPictures();
    if (st.ContactOpenRequest) OpenContactCard();
    activating_ = false;
}

FileBytes frmAddressBook::readContactFile() {
    const AppState& st = shell_.state();
    const ContactStore store(st.ContactFilePath, st.ProgramFolder);
    FileBytes bytes;
    const Status s = store.ReadAllBytes(bytes);
    tellUnreadableOnce(this, st.ContactFilePath, s);
    return bytes;
}

// Shows the rows for the book and tab chosen at this moment, so the box must be up to date first.
// The book name is turned into record text because it is matched against the file's bytes.
void frmAddressBook::fillList(FileBytes bytes) {
    list_->setUpdatesEnabled(false);
    model_->setRows(BuildContactRows(std::move(bytes), toAnsi(cmbAddressBook_->currentText()),
                                     tabs_->currentIndex()),
                    2);
    // Every refill puts the sort arrow back on the third column, ascending, whatever column was
    // sorted before. The 2 handed to the model above and this one must stay the same.
    list_->header()->setSortIndicator(2, Qt::AscendingOrder);
    // The contact last chosen, opened or saved stays chosen, for Delete and the keys.
    if (const int n = shell_.state().CurrentContactRecord; n > 0)
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->recordNumberAt(r) == n) {
                // Reached only if the contact is in the chosen book and under the chosen tab;
                // otherwise no row matches and nothing is chosen here.
                list_->setCurrentIndex(model_->index(r, 0));
                break;
            }
    list_->setUpdatesEnabled(true);
    statusMessage_->setText(toQString(EntriesText(model_->rowCount())));
}

void frmAddressBook::fillBooks(std::string_view bytes) {
    // Taken before the box is cleared, as the choice is looked up again by name further down: its
    // index may have changed.
    const QString chosen = cmbAddressBook_->currentText();
    QStringList names;
    for (const std::string& n : BookNamesOf(bytes))
        names << toQString(n);
    std::sort(names.begin(), names.end(), lessBook);
    // The same books: the box is left alone (its list may be open).
    QStringList shown;
    for (int i = 0; i < cmbAddressBook_->count(); ++i)
        shown << cmbAddressBook_->itemText(i);
    // Comparing in order is enough, because the new names are sorted the same way each time.
    if (shown == names) return;
    // Clearing and adding items changes the current index several times. With signals blocked,
    // nothing reacts to a half-filled box, but nobody is told of the final choice either, so the
    // caller must update what depends on it.
    const QSignalBlocker block(cmbAddressBook_);
    cmbAddressBook_->clear();
    cmbAddressBook_->addItems(names);
    // Case counts here, as books differing only in case are separate. If neither the former book
    // nor the main one is found, the index is -1 and no book is chosen.
    const int keep = cmbAddressBook_->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbAddressBook_->setCurrentIndex(
        keep >= 0 ? keep
                  : cmbAddressBook_->findText(QString::fromLatin1(kMainBook),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Reads the file again for the list alone; the book box keeps its names. The path is worked out
// anew because callers need not come through activate().
void frmAddressBook::RefreshContactList() {
    shell_.state().ContactFilePath = ContactFilePathIn(shell_.state().ProgramFolder);
    BusyPointer busy;
    fillList(readContactFile());
}

// The title is taken from the box, so it is set after the refill, which sends no signal of its
// own.
void frmAddressBook::RefreshBookList(std::string_view bytes) {
    fillBooks(bytes);
    setTitle();
}

void frmAddressBook::setTitle() {
    lblBook_->setText(QStringLiteral("Contacts In ") + cmbAddressBook_->currentText());
}

QString frmAddressBook::title() const {
    return lblBook_->text();
}

QString frmAddressBook::statusText() const {
    return statusMessage_->text();
}

// ---------------------------------------------------------------- the card

bool frmAddressBook::cardMayBeReused() {
    if (!card_ || !shell_.state().ContactCardChanged) return true;
    card_->raise();
    // Answering no also returns true: the edits are given up, and the caller goes on to fill the
    // card with something else.
    if (!services().messages->yesNo(
            card_, QStringLiteral("Would you like to save the changes you have made?"), {},
            MessageIcon::Question, SafeAnswer::Yes))
        return true;
    // A save that fails gives false, so the caller stops and the card keeps the edits.
    return card_->SaveContact();
}

// Gives the card in use or gets one from the registry, null if there is none. The connection is
// made only when card_ was empty, so one card is not connected twice.
frmIndexCard* frmAddressBook::takeCard() {
    if (!card_) {
        card_ = shell_.windows().instanceAs<frmIndexCard>(win::IndexCard);
        saveButton_->setEnabled(card_ != nullptr);
        if (card_)
            connect(card_, &frmIndexCard::closed, this, [this] {
                // A closed card waits for its deletion: the next one is new.
                card_ = nullptr;
                saveButton_->setEnabled(false);
                // The book comes to the front after its card closes, but not while it is hidden or
                // closing itself.
                if (isVisible() && !leaving_) {
                    raise();
                    activateWindow();
                }
            });
    }
    return card_;
}

// Serves a request left in AppState, or else opens the chosen row. Callers with a request set its
// number and flag first; the request wins over the choice in the list.
void frmAddressBook::OpenContactCard() {
    AppState& st = shell_.state();
    int n = 0;
    if (st.ContactOpenRequest) {
        // A request is served even when the book shown has no rows.
        n = st.ContactOpenRecordNumber;
        // The request is used up before any question or window appears, since these can activate
        // the book again and it would be served twice.
        st.ContactOpenRequest = 0;
        st.ContactOpenRecordNumber = 0;
    } else {
        if (model_->rowCount() == 0) return;
        n = selectedRecord();
    }
    // With no row chosen n is 0, which also clears the remembered contact before the return below.
    st.CurrentContactRecord = n;
    if (n < 1) return;
    if (!cardMayBeReused()) return;
    const ContactStore store(st.ContactFilePath, st.ProgramFolder);
    ContactRecord rec;
    std::string raw;
    // Read only after the question about unsaved edits, as saving them may have changed the file.
    if (Status s = store.ReadContact(n, rec, &raw); !s) {
        // Gone since the list was built: show the file as it is now.
        st.CurrentContactRecord = 0;
        // Tells a damaged read from a missing record: if n is 12 and the file now holds 11, the
        // contact is simply gone and the list is refreshed without a message.
        if (store.ContactCount() >= n) tellUnreadableOnce(this, st.ContactFilePath, s);
        RefreshContactList();
        return;
    }
    frmIndexCard* card = takeCard();
    if (!card) return;
    card->fillStored(n, rec, raw);
    card->show();
    card->raise();
    card->activateWindow();
    // Reset last, so that filling the fields and showing the card cannot leave it marked as
    // edited.
    st.ContactCardChanged = 0;
}

// The new contact starts in the book chosen now. CurrentContactRecord is left alone, so the row
// chosen before is found again at the next refill.
void frmAddressBook::doClickNew() {
    if (!cardMayBeReused()) return;
    frmIndexCard* card = takeCard();
    if (!card) return;
    card->fillNew(cmbAddressBook_->currentText());
    card->show();
    card->raise();
    card->activateWindow();
    shell_.state().ContactCardChanged = 0;
}

// ---------------------------------------------------------------- deleting

int frmAddressBook::selectedRecord() const {
    const QModelIndex cur = list_->currentIndex();
    // The current row only has the focus frame and may not be selected, for instance after the
    // selection was cleared. Both are required, so a merely focused row is not opened or deleted.
    if (!cur.isValid() || !list_->selectionModel()->isRowSelected(cur.row(), {})) return 0;
    return model_->recordNumberAt(cur.row());
}

void frmAddressBook::DeleteCurrentContact() {
    AppState& st = shell_.state();
    // The row chosen in the list, however it was chosen, and no other.
    const int n = selectedRecord();
    if (n == 0) {
        services().messages->ok(this, QStringLiteral("No Record Selected"));
        return;
    }
    const ContactStore store(st.ContactFilePath, st.ProgramFolder);
    // Named as the file holds it now, so the question says who goes.
    QString who = QStringLiteral("this record");
    // If the record cannot be read, or both names are blank, the question falls back to "this
    // record".
    if (ContactRecord rec; store.ReadContact(n, rec)) {
        const QString name = (toQString(rec.trimmed(ContactRecord::FirstName)) + QLatin1Char(' ') +
                              toQString(rec.trimmed(ContactRecord::LastName)))
                                 .trimmed();
        if (!name.isEmpty()) who = name;
    }
    if (!services().messages->yesNo(this, QStringLiteral("You are about to permanently delete ") +
                                              who +
                                              QStringLiteral("\r\nfrom your address "
                                                             "book! ARE YOU SURE?")))
        return;
    // Everything after this depends on the deletion having worked. Records behind n move down by
    // one: with 5 deleted, a card on 7 must become 6, or saving it would write over its neighbour.
    if (Status s = store.DeleteContact(n); !s) {
        services().messages->ok(this, QStringLiteral("Unable to delete this contact.\r\n\r\n") +
                                          toQString(s.error()));
        return;
    }
    // The card keeps pointing at its own contact: a later one moved down.
    if (card_ && card_->recordNumber() == n)
        card_->closeDiscarding();
    else if (card_ && card_->recordNumber() > n)
        card_->renumber(card_->recordNumber() - 1);
    // Its number is another contact's now: nothing is chosen after the refill.
    st.CurrentContactRecord = 0;
    // Comes after the card and the remembered number are put right, since the refill chooses a row
    // by that number.
    RefreshContactList();
}

void frmAddressBook::DeleteAllContacts() {
    AppState& st = shell_.state();
    if (!services().messages->yesNo(
            this,
            QStringLiteral("You are about to delete your entire records of address books and "
                           "contacts. ARE YOUR SURE you want to do this?"),
            QStringLiteral("ARE YOU SURE?"), MessageIcon::Warning))
        return;
    const ContactStore store(st.ContactFilePath, st.ProgramFolder);
    if (Status s = store.DeleteAllContacts(); !s) {
        services().messages->ok(this, QStringLiteral("Unable to delete the contacts.\r\n\r\n") +
                                          toQString(s.error()));
        return;
    }
    services().messages->ok(this, QStringLiteral("Contact Database Deleted."));
    // A card whose number is not above 0 belongs to no stored record, so it stays open with what
    // was typed.
    if (card_ && card_->recordNumber() > 0) card_->closeDiscarding();
    // Empty bytes stand for the emptied file. The box is refilled first because the list is
    // filtered by its choice.
    RefreshBookList({});
    RefreshContactList();
    // A number kept from before would choose an unrelated contact once new ones had been saved up
    // to it.
    st.CurrentContactRecord = 0;
}

// ---------------------------------------------------------------- printing

void frmAddressBook::PrintContactList() {
    // Prints the contacts shown, in the order of the model's rows, but with their contents as the
    // file has them now.
    const FileBytes bytes = readContactFile();
    std::vector<ContactRecord> contacts;
    contacts.reserve(static_cast<std::size_t>(model_->rowCount()));
    // Whole records only: 4000 bytes hold 2 records of 1626, and the rest is ignored.
    const std::size_t count = bytes.size() / ContactRecord::kSize;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const int n = model_->recordNumberAt(r);
        // The file may have become shorter since the list was built. Such rows are left out, which
        // also keeps the substr() below inside the bytes.
        if (n < 1 || static_cast<std::size_t>(n) > count) continue;
        // Record numbers start at 1, so record 3 begins at byte 2 * 1626 = 3252.
        contacts.push_back(ContactRecord::decode(bytes.view().substr(
            static_cast<std::size_t>(n - 1) * ContactRecord::kSize, ContactRecord::kSize)));
    }
    PrintContactLines(ContactListPrintout(toAnsi(tabs_->tabText(tabs_->currentIndex())), contacts),
                      QStringLiteral("Contact Book"));
}

// ---------------------------------------------------------------- look

void frmAddressBook::DefaultContactLook() {
    SetPlainListLook(list_, 0xFFFFFF, 0x000000);
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(false);
    f.setItalic(false);
    list_->setFont(f);
}

// Changes only what is on screen. The choice reaches the layout file when SaveContactBookLayout()
// reads the same tick.
void frmAddressBook::ToggleScheduleLook() {
    // The item's tick has flipped as it was chosen: it now says which look.
    if (mnuUseSchPrefs_->isChecked())
        ApplyScheduleLook(list_, shell_.state().ProgramFolder);
    else
        DefaultContactLook();
}

// ---------------------------------------------------------------- closing

void frmAddressBook::CloseContactBook() {
    close();
}

void frmAddressBook::closeEvent(QCloseEvent* e) {
    if (!leaving_) {
        // Saved first, while the window still has its place, size and columns.
        if (mnuSavePrefs_->isChecked()) SaveContactBookLayout();
        // A request not yet served is dropped, so that the next book opened does not act on it.
        shell_.state().ContactOpenRequest = 0;
        // Makes a second close event skip this block and stops event() from refilling a window
        // about to be deleted.
        leaving_ = true;
        shell_.windows().forget(win::Contacts);
    }
    e->accept();
}

// ---------------------------------------------------------------- events

bool frmAddressBook::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            // The row with the focus frame, chosen or not yet, as a click on it.
            if (const QModelIndex cur = list_->currentIndex(); cur.isValid()) {
                // OpenContactCard() asks selectedRecord(), which wants a selected row, so the
                // focused one is selected first.
                list_->selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
                OpenContactCard();
            }
            // The key is swallowed even when there is no current row, so the list does not act on
            // it itself.
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteCurrentContact();
            return true;
        }
    }
    // A book is only picked from the list: typed characters are dropped.
    if (watched == cmbAddressBook_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrows, Escape and the like carry no printable text and pass through. Space is
        // printable, so it needs its own exception to reach the box.
        if (k->key() != Qt::Key_Space && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmAddressBook::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    relayout();
}

void frmAddressBook::relayout() {
    // A resize can arrive before buildBody() has made the widgets, and a minimised window has no
    // useful size to lay out.
    if (!client_ || isMinimized()) return;
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const auto tw = [this](int p) { return PixelsToTwips(p, this); };
    // The outer size: the frame where the window system reports one.
    const QRect frame = frameGeometry();
    // A frame no taller than the window itself means that none was reported, so the fixed
    // allowances are added instead.
    const bool framed = frame.height() > height();
    const int W = framed ? tw(frame.width()) : tw(width()) + kFrameWidth;
    const int H = framed ? tw(frame.height()) : tw(height()) + kFrameHeight;
    const BookGeometry g = ComputeBookGeometry(W, H);

    // There must be no return between here and the end, or the client area would stay without
    // repainting.
    client_->setUpdatesEnabled(false);
    const int barHeight = coolBar_->sizeHint().height();
    // A negative value from the geometry means no usable size. The bar then takes a fixed width,
    // while the other parts keep the place they had.
    coolBar_->setGeometry(0, 0, g.bandBarWidth >= 0 ? px(g.bandBarWidth) : px(7979), barHeight);
    const int headerTop = barHeight + px(30);
    const int headerHeight = px(435);
    if (g.headerWidth >= 0)
        header_->setGeometry(px(60), headerTop, px(g.headerWidth), headerHeight);
    const int tabTop = headerTop + headerHeight + px(45);
    // The rules' heights assume the designed bars; here the bars take what
    // this window system gives them, so the tab strip reaches down to the
    // status bar as the rules meant it to, and the list keeps its 540 less.
    const int room = client_->height() - tabTop - px(30);
    const int tabHeight = g.tabStripHeight >= 0 ? room : -1;
    if (g.tabStripWidth >= 0 && tabHeight > 0)
        tabFrame_->setGeometry(px(60), tabTop, px(g.tabStripWidth), tabHeight);
    // The strip takes its natural height, and the list is placed below it, inside the same frame.
    const int barTabs = tabs_->sizeHint().height();
    tabs_->setGeometry(0, 0, tabFrame_->width(), barTabs);
    // At 15 twips to the pixel, a frame of 400 and tabs of 22 give 400 - 36 + 24 - 22 = 366. The
    // list starts at 22 + 3 = 25 and ends at 391, which leaves 9 pixels of the frame below it.
    const int listHeight = tabFrame_->height() - px(540) + px(360) - barTabs;
    if (g.listWidth >= 0 && g.listHeight >= 0 && listHeight > 0)
        list_->setGeometry(px(82), barTabs + px(45), px(g.listWidth), listHeight);
    client_->setUpdatesEnabled(true);
}

} // namespace kd
