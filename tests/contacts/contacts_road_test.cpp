// The contact book reached the ways a user reaches it: the desktop tool bar's
// two contact buttons, the tray menu and another window's global menu, each
// opening the real contact book (and, for a new contact, its card).
#include "contact_book_fixture.h"
#include "shell/option_bar.h"

#include <QMenu>
#include <QToolButton>

using namespace kd;
using kd::test::processEvents;

namespace {

class ContactsRoad : public test::ContactBook {
protected:
    ContactsRoad() {
        add(Contact("Ann", "Lee"));
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    }
    ~ContactsRoad() override {
        if (auto* c = card()) c->closeDiscarding();
        processEvents();
    }
    // The contact book came up showing the file; a new card only when asked.
    void expectBook(bool newCard) {
        auto* w = shell().windows().existingAs<frmAddressBook>(win::Contacts);
        ASSERT_TRUE(w);
        // The new card takes the focus; the book is active otherwise.
        if (!newCard) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->statusText(), " 1 entries     ");
        EXPECT_EQ(state().NewContactRequested, 0);
        if (newCard) {
            ASSERT_TRUE(card());
            EXPECT_TRUE(card()->isVisible());
            EXPECT_EQ(card()->windowTitle(), "New Contact");
            EXPECT_EQ(card()->bookBox()->currentText(), "Main");
            card()->closeDiscarding();
            processEvents();
        } else {
            EXPECT_FALSE(card());
        }
        w->close();
        processEvents();
        EXPECT_FALSE(shell().windows().existing(win::Contacts));
    }

    frmOptionBar* bar = nullptr;
};

} // namespace

TEST_F(ContactsRoad, ToolBarButtonsOpenTheBookAndANewCard) {
    ASSERT_TRUE(bar);
    bar->show();
    QTest::mouseClick(bar->button(2), Qt::LeftButton); // "Open Contact Book"
    processEvents();
    expectBook(false);
    QTest::mouseClick(bar->button(3), Qt::LeftButton); // "Add a NEW Contact"
    processEvents();
    expectBook(true);
}

TEST_F(ContactsRoad, TrayMenuEntriesOpenTheBookAndANewCard) {
    ASSERT_TRUE(bar);
    QMenu* menu = bar->trayMenu();
    ASSERT_TRUE(menu);
    auto entry = [menu](const char* name) {
        auto* a = menu->findChild<QAction*>(name);
        if (!a)
            for (QAction* x : menu->actions())
                if (x->objectName() == QLatin1String(name)) a = x;
        return a;
    };
    ASSERT_TRUE(entry("mnuTrayContactBook"));
    entry("mnuTrayContactBook")->trigger();
    processEvents();
    expectBook(false);
    entry("mnuTrayNewContact")->trigger();
    processEvents();
    expectBook(true);
}

TEST_F(ContactsRoad, AnotherWindowsGlobalMenuOpensTheBookAndANewCard) {
    // The contact book's own global menu: "View Contacts" brings it up and
    // "Add a NEW Contact" is its doClickNew.
    frmAddressBook* w = open();
    choose(w, "mnuGlNewContact");
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->windowTitle(), "New Contact");
    card()->closeDiscarding();
    processEvents();
    w->close();
    processEvents();

    // The schedule window's global menu reaches the same book.
    QWidget* schedule = shell().windows().show(win::Schedule);
    ASSERT_TRUE(schedule);
    processEvents();
    choose(schedule, "mnuGlViewContacts");
    expectBook(false);
    choose(schedule, "mnuGlNewContact");
    expectBook(true);
    schedule->close();
    processEvents();
}
