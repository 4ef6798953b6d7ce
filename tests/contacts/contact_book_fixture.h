/*
 * Drives the contact book and its card through real mouse clicks, key presses and menu actions,
 * for tests that then look at the widgets, the shared state and the files. Contacts go straight
 * into the file through the store, so a test adds them first and then calls open(), which shows
 * the window and waits until it is active. leave() and comeBack() move activation to another
 * window and back, the moment at which the book refreshes and serves pending requests. The helpers
 * that act on a window handle the waiting events before they return, so a test can check the
 * outcome on its next line.
 */
#pragma once

#include "contacts/contact_list_model.h"
#include "contacts/contacts_entry.h"
#include "contacts/frm_address_book.h"
#include "contacts/frm_index_card.h"
#include "shell/windows.h"
#include "store/contact_store.h"
#include "store/initial_settings.h"
#include "support/gui_fixture.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <ostream>
#include <string>

// GoogleTest finds this by argument lookup, so it must stay in the global namespace, where QString
// lives. Failures then show the text and not raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kd::test {

// The contact book over a program folder with an installation's schedule
// look (which the list borrows).
class ContactBook : public GuiTest {
protected:
    ContactBook() {
        // Done before any window is asked for, since open() gets the book through the shell by its
        // name.
        RegisterWindows(shell());
        writeFile(folder() / "config" / "schcfg.vqc",
                  ScheduleSettingsBytes(InitialScheduleSlots()));
        writeFile(folder() / "config" / "schcfg2.vqc", InitialScheduleLook());
    }
    // The second window has no parent, so nothing else frees it. Deleting null is harmless when
    // leave() was never called.
    ~ContactBook() override { delete other_; }

    fs::path contactFile() const { return ContactFilePathIn(folder()); }
    fs::path layoutFile() const { return ContactBookLayoutPath(folder()); }
    // A new store on each call, so a test holds none of its own while the window changes the file.
    ContactStore store() const { return ContactStore(contactFile(), folder()); }

    static ContactRecord Contact(const std::string& first, const std::string& last,
                                 const std::string& book = "Main") {
        ContactRecord c;
        c[ContactRecord::FirstName] = first;
        c[ContactRecord::LastName] = last;
        c[ContactRecord::BookName] = book;
        return c;
    }
    // A failed assertion here leaves only add(), and the test itself runs on.
    void add(const ContactRecord& c) { ASSERT_TRUE(store().AppendContact(c)); }

    frmAddressBook* open() {
        auto* w = qobject_cast<frmAddressBook*>(shell().windows().show(win::Contacts));
        EXPECT_TRUE(w);
        // Activation is part of opening, because the book serves its requests then. Returning
        // sooner would let checks run too early.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
        return w;
    }
    // Null when no card is open, which the tests use to check that it closed. A pointer kept from
    // before a close must be fetched again.
    frmIndexCard* card() { return shell().windows().existingAs<frmIndexCard>(win::IndexCard); }
    // Another window comes to the front, and then the book again.
    void leave(QWidget* w) {
        // Made at the first call and then used again.
        if (!other_) other_ = new QWidget;
        other_->show();
        other_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other_));
        processEvents();
        EXPECT_FALSE(w->isActiveWindow());
    }
    void comeBack(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
    }

    // A column's texts in display order.
    static QStringList column(frmAddressBook* w, int c) {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->index(r, c).data().toString();
        return out;
    }
    static void clickTab(frmAddressBook* w, const QString& caption) {
        QTabBar* t = w->tabStrip();
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == caption) {
                QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(i).center());
                processEvents();
                return;
            }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }
    // r is the row as displayed, not the record number.
    static void clickRow(frmAddressBook* w, int r) {
        QTreeView* v = w->list();
        const QModelIndex i = w->model()->index(r, 0);
        // A row outside the visible part has no place to click, so it is scrolled into view before
        // its rectangle is taken.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        processEvents();
    }
    static void clickHeader(frmAddressBook* w, int logical) {
        QHeaderView* h = w->list()->header();
        // The middle of the section where it now stands, so the click finds the column even after
        // it was moved.
        const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        processEvents();
    }
    static void clickTool(QWidget* w, const char* name) {
        auto* a = w->findChild<QAction*>(name);
        ASSERT_TRUE(a) << name;
        QWidget* button = nullptr;
        // An action has no place on the screen, so the button made for it is looked up; a tool bar
        // without that action gives null. Clicking the button also respects its being disabled.
        for (QToolBar* t : w->findChildren<QToolBar*>())
            if (QWidget* b = t->widgetForAction(a)) button = b;
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        processEvents();
    }
    static void pickBook(frmAddressBook* w, const QString& name) {
        QComboBox* box = w->bookBox();
        box->showPopup();
        QAbstractItemView* v = box->view();
        // Case has to count, or "work" could find the entry "Work".
        const int i = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << name.toStdString();
        const QModelIndex idx = v->model()->index(i, 0);
        v->scrollTo(idx);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(idx).center());
        // A release as quick as a double click after the popup opened is not
        // taken by it; Return then takes the row the click made current.
        if (v->isVisible()) QTest::keyClick(v, Qt::Key_Return);
        processEvents();
    }
    static void choose(QWidget* w, const char* entry) {
        auto* a = w->findChild<QAction*>(entry);
        ASSERT_TRUE(a) << entry;
        // Runs the action without opening its menu. A disabled action does nothing.
        a->trigger();
        processEvents();
    }
    static QLineEdit* box(frmIndexCard* c, const char* name) {
        auto* b = c->findChild<QLineEdit*>(name);
        // This check does not stop the test, so with a wrong name the caller goes on with null.
        EXPECT_TRUE(b) << name;
        return b;
    }

    QWidget* other_ = nullptr;
};

} // namespace kd::test
