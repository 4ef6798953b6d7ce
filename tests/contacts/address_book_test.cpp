// The contact book window through its real controls.
#include "contact_book_fixture.h"
#include "contacts/contacts_entry.h"
#include "platform/window_services.h"
#include "support/passthrough_storage.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

using namespace kd;
using kd::test::processEvents;
using kd::test::readFile;
using kd::test::writeFile;
using F = ContactRecord::Field;

namespace {

// Fills the contact file for the window tests. The order of the add calls matters: records are
// numbered from 1 as they are added, so Ann is 1, Dee is 4 and Lou is 12, and the tests use these
// numbers directly. A contact added without a book name goes into Main.
class ContactBookWindow : public test::ContactBook {
protected:
    // Eight contacts in Main, two in Work, one in work, one in no book.
    void fillBooks() {
        add(Contact("Ann", "smith"));
        add(Contact("Bob", "Stone", "Work"));
        add(Contact("Cy", "Adams"));
        add(Contact("Dee", "Baker"));
        add(Contact("Eve", "Sand"));
        // An empty book name keeps Fay out of Main, Work and work, and adds no blank entry to the
        // book box.
        add(Contact("Fay", "Zane", ""));
        add(Contact("Gus", "Clark", "work"));
        // The trailing spaces are dropped when books are compared, so Hal is listed with Bob and
        // "Work" appears once in the box.
        add(Contact("Hal", "Moss", "Work  "));
        // The leading spaces count in one place and not in another: the list shows and sorts this
        // as "Indent", between Baker and Sand, but the letter tabs look at the first stored
        // character and so leave it out of I.
        add(Contact("Ida", "  Indent"));
        add(Contact("Jo", "42nd Street Deli"));
        add(Contact("Kim", "Young"));
        add(Contact("Lou", "Quill", "work"));
    }
};

// Every read of one file fails, as one without read permission would.
class UnreadableFile final : public test::PassThroughStorage {
public:
    // The tests never hand this object to the window. It takes effect by being constructed, so
    // where it is declared decides which reads fail. Only the file name is compared, without its
    // folder, and all other files are read as usual.
    explicit UnreadableFile(std::string name) : name_(std::move(name)) {}
    int reads = 0;
    Status readAll(const fs::path& p, std::string& out) override {
        if (p.filename() != name_) return PassThroughStorage::readAll(p, out);
        ++reads;
        // Cleared so that a caller that overlooks the failed status finds no bytes left over from
        // an earlier read.
        out.clear();
        return Status::Fail("Permission denied");
    }
    // Overridden along with readAll, because a file read piece by piece would otherwise still be
    // readable.
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        if (p.filename() != name_) return PassThroughStorage::readAt(p, o, l, out);
        ++reads;
        out.clear();
        return Status::Fail("Permission denied");
    }

private:
    std::string name_;
};

} // namespace

TEST_F(ContactBookWindow, FirstOpeningShowsMainSortedByLastNameWithTheDesignedLayout) {
    fillBooks();
    frmAddressBook* w = open();
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- CONTACT BOOK");
    EXPECT_EQ(w->title(), "Contacts In Main");
    EXPECT_EQ(w->bookBox()->currentText(), "Main");
    QStringList books;
    for (int i = 0; i < w->bookBox()->count(); ++i)
        books << w->bookBox()->itemText(i);
    EXPECT_EQ(books, (QStringList{"Main", "Work", "work"})) << "sorted, and Work and work are two";
    ASSERT_EQ(w->tabStrip()->count(), 27);
    EXPECT_EQ(w->tabStrip()->tabText(0), "All");
    EXPECT_EQ(w->tabStrip()->tabText(26), "Z");
    EXPECT_EQ(w->tabStrip()->currentIndex(), 0);
    EXPECT_EQ(column(w, 2), (QStringList{"42nd Street Deli", "Adams", "Baker", "Indent", "Sand",
                                         "smith", "Young"}));
    // Column 15 holds the record number, which ties a sorted row to its place in the file: the
    // first row, Jo, was added tenth, and smith is Ann, record 1.
    EXPECT_EQ(column(w, 15), (QStringList{"10", "3", "4", "9", "5", "1", "11"}));
    EXPECT_EQ(w->statusText(), " 7 entries     ");
    QHeaderView* h = w->list()->header();
    EXPECT_EQ(w->model()->columnCount(), 16);
    EXPECT_EQ(w->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Last Name / Company");
    EXPECT_EQ(w->model()->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), "Fax #");
    EXPECT_TRUE(h->isSectionHidden(15));
    // Widths are kept in twips, and how many pixels they make depends on the screen of the window,
    // so the expected size is converted with the same window.
    EXPECT_EQ(h->sectionSize(3), TwipsToPixels(4000, w));
    EXPECT_EQ(h->sectionSize(14), TwipsToPixels(2800, w));
    EXPECT_TRUE(w->lookItem()->isChecked());
    EXPECT_TRUE(w->savePrefsItem()->isChecked());
    ASSERT_TRUE(fs::exists(layoutFile()));
    EXPECT_EQ(fs::file_size(layoutFile()), 0u) << "made empty on loading";

    clickTool(w, "Toolbar1(1)"); // "Close "
    test::processEvents();
    // Closing writes the layout: 72 bytes, which is 36 values of two bytes each.
    EXPECT_EQ(fs::file_size(layoutFile()), 72u);
}

TEST_F(ContactBookWindow, TabsBooksAndHeadersNarrowAndSortTheList) {
    fillBooks();
    frmAddressBook* w = open();
    clickTab(w, "S");
    EXPECT_EQ(column(w, 0), (QStringList{"Eve", "Ann"})) << "first letter in either case";
    EXPECT_EQ(w->statusText(), " 2 entries     ");
    // Quill is in the book "work", so Q is empty while Main is shown. The tab narrows the chosen
    // book, not the whole file; further down the same tab finds Lou once "work" is picked.
    clickTab(w, "Q");
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_EQ(w->statusText(), " 0 entries     ");
    clickTab(w, "I");
    EXPECT_TRUE(column(w, 0).isEmpty()) << "a last name starting with a space is only under All";

    // Typing into the book box changes nothing; picking from its list does.
    QTest::keyClicks(w->bookBox(), "Work");
    processEvents();
    EXPECT_EQ(w->bookBox()->currentText(), "Main");
    clickTab(w, "All");
    pickBook(w, "Work");
    EXPECT_EQ(w->title(), "Contacts In Work");
    EXPECT_EQ(column(w, 0), (QStringList{"Hal", "Bob"}));
    pickBook(w, "work");
    EXPECT_EQ(column(w, 0), (QStringList{"Gus", "Lou"}));
    clickTab(w, "Q");
    EXPECT_EQ(column(w, 0), (QStringList{"Lou"}));

    clickTab(w, "All");
    pickBook(w, "Main");
    clickHeader(w, 0); // "First Name"
    EXPECT_EQ(column(w, 0), (QStringList{"Ann", "Cy", "Dee", "Eve", "Ida", "Jo", "Kim"}));
    clickHeader(w, 0); // a second click still sorts ascending
    EXPECT_EQ(column(w, 0).first(), "Ann");
    EXPECT_EQ(w->list()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // All is already the current tab here, so this also shows that clicking the current tab
    // refills the list and does not count as no change.
    clickTab(w, "All"); // every refresh returns to "Last Name / Company"
    EXPECT_EQ(column(w, 2).first(), "42nd Street Deli");
}

TEST_F(ContactBookWindow, ColumnOrderWidthsAndPlaceSurviveCloseAndReopen) {
    fillBooks();
    frmAddressBook* w = open();
    QHeaderView* h = w->list()->header();
    // moveSection takes places on the screen, while 2 and 14 are column numbers that stay with
    // their columns. That is why each place is looked up just before its move.
    h->moveSection(h->visualIndex(2), 0); // last name first
    h->moveSection(h->visualIndex(14), 1);
    h->resizeSection(3, TwipsToPixels(2250, w));
    // Remembered so that the hidden record number column can be checked after reopening; it has to
    // keep its place among the others although nobody sees it.
    const int numberPlace = h->visualIndex(15);
    w->move(TwipsToPixels(900, w), TwipsToPixels(1200, w));
    choose(w, "mnuUseSchPrefs"); // unticked: the plain look
    EXPECT_FALSE(w->lookItem()->isChecked());
    EXPECT_EQ(w->list()->palette().color(QPalette::Base), QColor(Qt::white));
    clickTool(w, "Toolbar1(1)");
    processEvents();
    ASSERT_EQ(fs::file_size(layoutFile()), 72u);
    ContactBookLayout stored;
    ASSERT_TRUE(ReadContactBookLayout(folder(), stored));
    EXPECT_FALSE(stored.scheduleLook);
    // The stored order counts columns from 1, so column 2 is written as 3 and column 14 as 15. The
    // widths are indexed from 0, like the columns themselves.
    EXPECT_EQ(stored.order[0], 3);
    EXPECT_EQ(stored.order[1], 15);
    // Widths are whole pixels on the screen, so a value may come back up to a pixel off; at 96
    // dots per inch one pixel is 15 twips.
    EXPECT_NEAR(stored.widths[3], 2250, 15);

    w = open();
    // The header has to be fetched again: the earlier pointer belongs to the window that was
    // closed.
    h = w->list()->header();
    EXPECT_EQ(h->logicalIndex(0), 2);
    EXPECT_EQ(h->logicalIndex(1), 14);
    EXPECT_EQ(h->visualIndex(15), numberPlace);
    EXPECT_NEAR(PixelsToTwips(h->sectionSize(3), w), 2250, 15);
    EXPECT_NEAR(PixelsToTwips(w->pos().x(), w), 900, 15);
    EXPECT_FALSE(w->lookItem()->isChecked());
    EXPECT_TRUE(w->savePrefsItem()->isChecked());

    // Unticked "Save preferences on exit": closing leaves the file as it was.
    const std::string before = readFile(layoutFile());
    // Makes the window differ from the file, so that a save on closing would show up in the
    // comparison.
    h->moveSection(h->visualIndex(5), 0);
    choose(w, "mnuSavePrefs");
    choose(w, "mnuClose");
    processEvents();
    EXPECT_EQ(readFile(layoutFile()), before);
    w = open();
    // The tick is back because the unticked state was never written: closing without saving also
    // leaves out the choice not to save.
    EXPECT_TRUE(w->savePrefsItem()->isChecked());
}

TEST_F(ContactBookWindow, ALayoutFileWithABadOrderKeepsTheDesignedOrder) {
    fillBooks();
    ContactBookLayout l;
    auto values = l.toSlots();
    values[20] = 3;
    values[21] = 3; // column 3 twice
    // A sound width next to the bad order, to show that the one survives when the other is
    // refused.
    values[3] = 1700;
    std::string bytes;
    for (std::size_t i = 0; i < values.size(); ++i)
        bytes +=
            std::string{static_cast<char>(values[i] & 0xFF), static_cast<char>(values[i] >> 8)};
    writeFile(layoutFile(), bytes);
    frmAddressBook* w = open();
    QHeaderView* h = w->list()->header();
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(h->logicalIndex(c), c);
    EXPECT_NEAR(PixelsToTwips(h->sectionSize(3), w), 1700, 15);
    EXPECT_EQ(w->model()->rowCount(), 7);
}

TEST_F(ContactBookWindow, AClickOpensTheRowsContactOnTheCard) {
    ContactRecord c = Contact("  john", "smith  ");
    c[F::Middle] = "q";
    c[F::City] = "springfield";
    c[F::Notes] = "line one\r\nline two";
    c[F::WebAddress] = "www.smith.com";
    add(Contact("Ann", "Adams"));
    add(c);
    frmAddressBook* w = open();
    // The list trims but does not capitalise: it shows "john", and the card turns that into
    // "John".
    ASSERT_EQ(column(w, 0), (QStringList{"Ann", "john"}));
    clickRow(w, 1);
    frmIndexCard* k = card();
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(state().CurrentContactRecord, 2);
    EXPECT_EQ(k->recordNumber(), 2);
    // The title is the stored last name, only trimmed, so it stays in lower case while the box
    // below shows "Smith".
    EXPECT_EQ(k->windowTitle(), "smith");
    // Trimmed fields through the typing rules.
    EXPECT_EQ(box(k, "txtFirstName")->text(), "John");
    EXPECT_EQ(box(k, "txtLastName")->text(), "Smith");
    EXPECT_EQ(box(k, "txtMiddle")->text(), "Q");
    EXPECT_EQ(box(k, "txtCity")->text(), "Springfield");
    EXPECT_EQ(k->fullName(), "John Q. Smith");
    EXPECT_EQ(k->bookBox()->currentText(), "Main");
    // Filling the boxes changes the case of several fields, yet that must not count as an edit, or
    // merely looking at a contact would lead to a question about saving.
    EXPECT_EQ(state().ContactCardChanged, 0);
    EXPECT_EQ(k->notesBox()->storedText(), "line one\r\nline two");
}

TEST_F(ContactBookWindow, DeletesAskThenRenumberAndKeepTheCardOnItsOwnContact) {
    for (const char* n : {"Ann", "Bob", "Cy", "Dee", "Eve"})
        add(Contact(n, std::string("Last") + n));
    // The last names sort in the order of adding, so at first row r holds record r + 1.
    frmAddressBook* w = open();
    clickTool(w, "Toolbar3(5)");
    EXPECT_EQ(rec.messages.texts(), QStringList{"No Record Selected"});

    clickRow(w, 4); // Eve, record 5, on the card
    frmIndexCard* k = card();
    ASSERT_TRUE(k);
    comeBack(w);
    // The card's contact stays chosen; the keys move on to Cy, and Delete
    // takes the row chosen, not the contact last opened.
    EXPECT_EQ(w->list()->currentIndex().row(), 4);
    QTest::keyClick(w->list(), Qt::Key_Up);
    QTest::keyClick(w->list(), Qt::Key_Up);
    // The answer is set before the click, because the question is asked and answered while the
    // click is still being handled.
    rec.messages.answer(false);
    clickTool(w, "Toolbar3(5)");
    EXPECT_EQ(store().ContactCount(), 5) << "No keeps it";
    EXPECT_FALSE(rec.messages.shown.back().yesIsDefault) << "Return keeps the contact";
    // The window comes back active as the question closes, and its refill
    // keeps the row the keys chose, not the contact last opened.
    QEvent activated(QEvent::WindowActivate);
    // Sent by hand, so that the refill on activation happens at this point whatever the desktop
    // does with the focus.
    QApplication::sendEvent(w, &activated);
    EXPECT_EQ(w->list()->currentIndex().row(), 2);
    rec.messages.answer(true);
    QTest::keyClick(w->list(), Qt::Key_Delete); // the key does what the button does
    EXPECT_EQ(rec.messages.shown.back().text,
              "You are about to permanently delete Cy LastCy\r\nfrom your address book! ARE "
              "YOU SURE?");
    EXPECT_EQ(store().ContactCount(), 4);
    // A contact takes 1626 bytes, so the file really shrank by one record and has no gap where Cy
    // was.
    EXPECT_EQ(fs::file_size(contactFile()), 4u * 1626);
    // No temporary file may remain in the folder once the delete is done.
    EXPECT_FALSE(fs::exists(folder() / "tempxxxx"));
    // Record numbers after the deleted one have shifted, so the remembered number is set to none
    // and cannot point at the wrong contact.
    EXPECT_EQ(state().CurrentContactRecord, 0);
    EXPECT_EQ(column(w, 15), (QStringList{"1", "2", "3", "4"}));
    // The card now names Eve's new number and saves over Eve alone.
    ASSERT_TRUE(card());
    // Cy was record 3, so Dee moves from 4 to 3 and Eve from 5 to 4. The open card has to follow,
    // or its next save would go to a number that is no longer Eve's.
    EXPECT_EQ(k->recordNumber(), 4);
    QTest::keyClicks(box(k, "txtCity"), "paris");
    clickTool(k, "Toolbar1(1)");
    EXPECT_EQ(store().ReadContact(4).trimmed(F::City), "Paris");
    EXPECT_EQ(store().ReadContact(4).trimmed(F::FirstName), "Eve");
    EXPECT_EQ(store().ReadContact(3).trimmed(F::FirstName), "Dee");
    // Dee now sits next to Eve in the file, so she is the one a save with a wrong number would be
    // likely to hit.
    EXPECT_EQ(store().ReadContact(3).trimmed(F::City), "");
    EXPECT_EQ(state().CurrentContactRecord, 4);

    // Deleting the contact the card shows closes the card unsaved.
    clickRow(w, 1); // Bob
    // Fetched again, since saving closed the card that k pointed to.
    k = card();
    ASSERT_TRUE(k);
    QTest::keyClicks(box(k, "txtCity"), "rome");
    comeBack(w);
    // One answer is enough: the delete is confirmed, and the typed "rome" raises no question of
    // its own because its contact is going.
    rec.messages.answer(true);
    clickTool(w, "Toolbar3(5)");
    processEvents();
    EXPECT_FALSE(card());
    EXPECT_EQ(store().ContactCount(), 3);
    EXPECT_EQ(column(w, 0), (QStringList{"Ann", "Dee", "Eve"}));

    // Everything at once.
    rec.messages.answer(true);
    choose(w, "mnuClear");
    // Clearing shows two messages, the question and then the notice that it is done, so the
    // question is the last but one.
    EXPECT_EQ(rec.messages.shown[rec.messages.shown.size() - 2].title, "ARE YOU SURE?");
    EXPECT_TRUE(rec.messages.shown[rec.messages.shown.size() - 2].warning);
    EXPECT_EQ(rec.messages.shown.back().text, "Contact Database Deleted.");
    // The list's refresh opens the file again, which makes it anew, empty.
    EXPECT_EQ(fs::file_size(contactFile()), 0u);
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_EQ(w->statusText(), " 0 entries     ");
    clickTool(w, "Toolbar3(5)");
    EXPECT_EQ(rec.messages.shown.back().text, "No Record Selected");
}

TEST_F(ContactBookWindow, ActivationServesANewContactThenAnOpenRequest) {
    fillBooks();
    // Both requests are pending before any event runs, so a single activation has to serve them in
    // turn. In the other order the card would end up as an empty new contact with record number 0.
    state().NewContactRequested = 1;
    OpenContact(shell(), 4); // as the search asks it
    processEvents();
    auto* w = shell().windows().existingAs<frmAddressBook>(win::Contacts);
    ASSERT_TRUE(w);
    EXPECT_EQ(state().NewContactRequested, 0);
    EXPECT_EQ(state().ContactOpenRequest, 0);
    frmIndexCard* k = card();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->recordNumber(), 4) << "the open request came second";
    EXPECT_EQ(box(k, "txtFirstName")->text(), "Dee");
    EXPECT_EQ(state().CurrentContactRecord, 4);

    // A request for a contact of another book is served too.
    k->close();
    processEvents();
    // Bob is in Work while the window shows Main, so the request has to go by record number and
    // not by a row of the list.
    OpenContact(shell(), 2);
    processEvents();
    ASSERT_TRUE(card());
    EXPECT_EQ(box(card(), "txtFirstName")->text(), "Bob");
}

TEST_F(ContactBookWindow, TheChosenBookStaysChosenAndANewContactGoesIntoIt) {
    fillBooks();
    frmAddressBook* w = open();
    pickBook(w, "Work");
    clickTool(w, "Toolbar3(1)"); // "New "
    frmIndexCard* k = card();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->windowTitle(), "New Contact");
    // Number 0 marks a contact that is not in the file yet; it gets its number when it is saved.
    EXPECT_EQ(k->recordNumber(), 0);
    EXPECT_EQ(k->bookBox()->currentText(), "Work");
    QTest::keyClicks(box(k, "txtFirstName"), "nia");
    QTest::keyClicks(box(k, "txtLastName"), "long");
    clickTool(k, "Toolbar1(1)");
    processEvents();
    EXPECT_FALSE(card());
    // fillBooks adds twelve contacts, so the new one is appended as record 13.
    EXPECT_EQ(state().CurrentContactRecord, 13);
    EXPECT_EQ(store().ReadContact(13).bookName(), "Work");
    comeBack(w);
    EXPECT_EQ(w->title(), "Contacts In Work");
    EXPECT_EQ(w->bookBox()->currentText(), "Work");
    // Long sorts before Moss and Stone, so the new contact comes up first, without the book being
    // picked again.
    EXPECT_EQ(column(w, 0), (QStringList{"Nia", "Hal", "Bob"}));
    leave(w);
    comeBack(w);
    EXPECT_EQ(w->title(), "Contacts In Work");
}

TEST_F(ContactBookWindow, UnsavedEditsAreAskedAboutBeforeTheCardShowsAnother) {
    add(Contact("Ann", "Adams"));
    add(Contact("Bob", "Baker"));
    frmAddressBook* w = open();
    clickRow(w, 0);
    QTest::keyClicks(box(card(), "txtCity"), "oslo");
    EXPECT_EQ(state().ContactCardChanged, 1);
    comeBack(w);
    // Taken after the typing, so the comparison shows that neither the edit nor the answer No
    // reached the file.
    const std::string before = readFile(contactFile());
    rec.messages.answer(false);
    clickRow(w, 1);
    EXPECT_EQ(rec.messages.shown.back().text, "Would you like to save the changes you have made?");
    EXPECT_EQ(readFile(contactFile()), before) << "No drops the edits";
    ASSERT_TRUE(card());
    EXPECT_EQ(box(card(), "txtFirstName")->text(), "Bob");
    // The discarded "oslo" must not be carried over into Bob's empty city.
    EXPECT_EQ(box(card(), "txtCity")->text(), "");

    QTest::keyClicks(box(card(), "txtCity"), "rome");
    comeBack(w);
    rec.messages.answer(true);
    clickTool(w, "Toolbar3(1)"); // a new contact after Yes
    // With Yes the edit goes to the record it was typed for, Bob's number 2, before the card is
    // emptied for the new contact.
    EXPECT_EQ(store().ReadContact(2).trimmed(F::City), "Rome");
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->recordNumber(), 0);
    EXPECT_EQ(box(card(), "txtFirstName")->text(), "") << "a new contact starts empty";
    EXPECT_EQ(box(card(), "txtCity")->text(), "");
}

TEST_F(ContactBookWindow, BadContactFilesShowWhatIsReadableAndAreNeverRewritten) {
    add(Contact("Ann", "Adams"));
    // The literal is split because B is a hex digit: written in one piece, "\x01B" would be read
    // as a single escape.
    ContactRecord odd = Contact("\x01"
                                "Bob\x02",
                                "Ba\x81ker\x7F");
    // The file holds Ann, a record of nothing but zeros, the odd contact and four bytes of a
    // cut-off record. The zero record has no book name, so Main does not list it, and the tail is
    // too short to be a record.
    std::string bytes = readFile(contactFile()) + std::string(1626, '\0') + odd.encode() + "torn";
    writeFile(contactFile(), bytes);
    frmAddressBook* w = open();
    EXPECT_EQ(column(w, 0), (QStringList{"Ann", "Bob"}));
    EXPECT_TRUE(rec.messages.shown.empty());
    clickTool(w, "Toolbar1(1)");
    processEvents();
    EXPECT_EQ(readFile(contactFile()), bytes) << "reading never changes the file";

    {
        // Unreadable under the list: the question names nobody, nothing goes.
        w = open();
        // The row is chosen while the file can still be read; the fault starts with the next line,
        // under a list that is already filled.
        QTest::keyClick(w->list(), Qt::Key_Home);
        UnreadableFile gone("addr.vqd");
        rec.messages.answer(true);
        clickTool(w, "Toolbar3(5)");
        // The question still comes although the name cannot be read, and after Yes the second
        // message tells of the failure.
        ASSERT_EQ(rec.messages.shown.size(), 2u);
        EXPECT_TRUE(rec.messages.shown[0].text.startsWith(
            "You are about to permanently delete this record\r\n"));
        EXPECT_TRUE(rec.messages.shown[1].text.startsWith("Unable to delete"));
        // Emptied so that the next block counts its messages from zero.
        rec.messages.shown.clear();
    }
    {
        // This time the fault is there before the window opens, so the list has nothing to fill
        // from.
        UnreadableFile broken("addr.vqd");
        w = open();
        EXPECT_EQ(w->model()->rowCount(), 0);
        ASSERT_EQ(rec.messages.shown.size(), 1u);
        EXPECT_TRUE(rec.messages.shown[0].text.contains("addr.vqd"));
        leave(w);
        comeBack(w);
        clickTab(w, "B");
        // Coming back and changing the tab both refill the list from the unreadable file, yet
        // neither repeats the message.
        EXPECT_EQ(rec.messages.shown.size(), 1u) << "told once";
        // A remembered record number alone must not be enough to delete: the command goes by the
        // chosen row, and an empty list has none.
        state().CurrentContactRecord = 1;
        clickTool(w, "Toolbar3(5)");
        EXPECT_EQ(rec.messages.shown.back().text, "No Record Selected") << "no row to choose";
        clickTool(w, "Toolbar3(1)");
        QTest::keyClicks(box(card(), "txtFirstName"), "zed");
        clickTool(card(), "Toolbar1(1)");
        // Only reads fail here, yet the save is refused as well and nothing is written to a file
        // whose contents are unknown.
        EXPECT_TRUE(rec.messages.shown.back().text.startsWith("Unable to save"));
        EXPECT_TRUE(card()) << "the card stays open with what was typed";
        // Closed without the question about saving, which the typed name would otherwise raise.
        card()->closeDiscarding();
    }
    EXPECT_EQ(readFile(contactFile()), bytes);
}

TEST_F(ContactBookWindow, AnUnreadableLayoutFileIsToldOnceAndNotWrittenOver) {
    // The file has the full length, so it is the failed read that counts here and not a wrong
    // size.
    writeFile(layoutFile(), std::string(72, '\x07'));
    UnreadableFile broken("cbcfg.vqc");
    frmAddressBook* w = open();
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains("cbcfg.vqc"));
    choose(w, "mnuClose");
    processEvents();
    // Saving on exit is ticked by default, but a layout that could not be read is not replaced by
    // the designed one. The test's own readFile goes past the failing storage, so it can compare
    // the bytes.
    EXPECT_EQ(readFile(layoutFile()), std::string(72, '\x07'));
}

TEST_F(ContactBookWindow, PrintsTheListAsShownFromTheRecorder) {
    fillBooks();
    ContactRecord c = store().ReadContact(3);
    c[F::HomePhone] = "555-1";
    c[F::Notes] = "gate code 4";
    // Gives Cy a phone number and notes, so that the second printout has a contact with details
    // beside one without.
    ASSERT_TRUE(store().WriteContact(3, c));
    frmAddressBook* w = open();
    clickTab(w, "S");
    choose(w, "mnuPrint");
    std::vector<QString> t;
    for (const auto& l : rec.printer.lines)
        t.push_back(l.text);
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[2], "-S-");
    EXPECT_EQ(rec.printer.lines[2].size, 48);
    EXPECT_EQ(rec.printer.lines[2].font, "Arial");
    EXPECT_EQ(rec.printer.lines[2].scaleLeft, -800);
    EXPECT_EQ(t[5], "Eve Sand");
    EXPECT_EQ(t[9], "Ann smith");
    EXPECT_EQ(rec.printer.endDocs, 2) << "ends what was open, then its own document";

    // The recorder keeps adding lines, so it is emptied to let the positions below count from the
    // start of the second printout.
    rec.printer.lines.clear();
    clickTab(w, "All");
    choose(w, "mnuPrint");
    t.clear();
    for (const auto& l : rec.printer.lines)
        t.push_back(l.text);
    EXPECT_EQ(t[2], "-All-");
    EXPECT_EQ(t[5], "Jo 42nd Street Deli");
    EXPECT_EQ(t[9], "Cy Adams");
    EXPECT_EQ(t[10], "555-1 (Home)");
    EXPECT_EQ(t[12], "gate code 4");
}

TEST_F(ContactBookWindow, FiveThousandContactsFillInOneReset) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += Contact("First" + std::to_string(i), "Last" + std::to_string(4999 - i)).encode();
    writeFile(contactFile(), bytes);
    // Taken without opening it, so that the two spies are connected before the first fill and miss
    // nothing.
    auto* w = qobject_cast<frmAddressBook*>(shell().windows().instance(win::Contacts));
    ASSERT_TRUE(w);
    QSignalSpy resets(w->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(w->model(), &QAbstractItemModel::rowsInserted);
    w = open();
    EXPECT_EQ(resets.count(), 1);
    // Rows added one at a time would make the view do its work 5000 times; a reset does it once.
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(w->statusText(), " 5000 entries     ");
    clickTab(w, "L");
    EXPECT_EQ(resets.count(), 2);
    // Every last name starts with L, so the tab keeps all rows and costs exactly one more reset.
    EXPECT_EQ(w->model()->rowCount(), 5000);
}

TEST_F(ContactBookWindow, MenusToolBarsAndTheBookBoxAsDesigned) {
    fillBooks();
    frmAddressBook* w = open();
    auto entries = [w](const char* menu) {
        QStringList out;
        auto* m = w->findChild<QMenu*>(menu);
        EXPECT_TRUE(m) << menu;
        // The check above cannot be an ASSERT, which needs a function returning void, so a missing
        // menu is reported there and skipped here.
        if (m)
            for (QAction* a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(w->menuBar()->actions().at(0)->text(), "&Kestrelday");
    // The captions are compared as stored: "&&" in the ones below shows as a single ampersand, and
    // the leading spaces are part of the text.
    EXPECT_EQ(entries("mnuOptions"),
              (QStringList{"   Save preferences on exit", "-", "   Close Contact Book"}));
    EXPECT_EQ(entries("mnuContactBook"),
              (QStringList{
                  "   New Entry", "   Save Entry", "-", "   Delete all Address Books and Entries",
                  "-", "   Delete Currently selected entry", "-",
                  "   Use Colors && Stationery from Schedule && Tasks", "-", "   Print Contacts"}));
    EXPECT_EQ(entries("mnuUpHelp"),
              (QStringList{"   Help using Kestrelday", "   Kestrelday Help on the Web", "-",
                           "   About Kestrelday 4.0"}));
    // Saving acts on an open card, and none is open yet.
    EXPECT_FALSE(w->findChild<QAction*>("mnuSave")->isEnabled());
    for (const char* pictured : {"mnuClose", "mnuNewEntry", "mnuSave", "mnuClear", "mnuDelete",
                                 "mnuPrint", "mnuvHelp", "mnuWWW", "mnuGlViewContacts"})
        EXPECT_FALSE(w->findChild<QAction*>(pictured)->icon().isNull()) << pictured;

    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } tools[] = {{"Toolbar3(1)", "New ", "Add a NEW Contact"},
                 {"Toolbar3(3)", "Save ", "Save New or Changed Contact Information"},
                 {"Toolbar3(5)", "Delete ", "Delete Selected Contact"},
                 {"Toolbar1(1)", "Close ", "Close Contact Book window"}};
    for (const auto& t : tools) {
        auto* a = w->findChild<QAction*>(t.name);
        ASSERT_TRUE(a) << t.name;
        EXPECT_EQ(a->text(), t.caption);
        EXPECT_EQ(a->toolTip(), t.tip);
    }

    // The book box: Arial 8.25, picked from its list only.
    QComboBox* box = w->bookBox();
    EXPECT_EQ(box->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 8.25);
    box->setFocus();
    QTest::keyClicks(box, "Work");
    processEvents();
    EXPECT_EQ(box->currentText(), "Main") << "typed keys are dropped";
    EXPECT_EQ(w->title(), "Contacts In Main");
    EXPECT_EQ(w->findChild<QLabel*>("lblBook")->font().pointSizeF(), 14.25);
}

// The book without a mouse: a letter tab chosen with the arrow keys narrows
// the list as a click does, Return or Space opens the chosen contact, and the
// book's "Save " saves the contact open on the card.
TEST_F(ContactBookWindow, TheKeyboardChoosesTabsOpensAndSavesContacts) {
    fillBooks();
    frmAddressBook* w = open();
    QTabBar* tabs = w->tabStrip();
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right); // "A"
    processEvents();
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "A");
    EXPECT_EQ(column(w, 0), QStringList{"Cy"});
    // Tabbed into, the list's one row has the focus frame without being
    // chosen; Return opens it all the same.
    w->list()->setFocus(Qt::TabFocusReason);
    processEvents();
    ASSERT_TRUE(w->list()->currentIndex().isValid());
    QTest::keyClick(w->list(), Qt::Key_Return);
    processEvents();
    ASSERT_TRUE(card());
    // Compared with the store through the row's record number, so the test checks that the visible
    // row was opened, not just any contact.
    EXPECT_EQ(card()->windowTitle(), store()
                                         .ReadContact(w->model()->recordNumberAt(0))
                                         .trimmed(ContactRecord::LastName)
                                         .c_str());
    card()->closeDiscarding();
    processEvents();
    comeBack(w);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right); // "B"
    EXPECT_EQ(column(w, 0), QStringList{"Dee"});
    // Goes from B to All without a click or a key, so the list has to follow the tab change itself
    // and not the mouse or keyboard handling.
    tabs->setCurrentIndex(0); // as a screen reader's selection sets it
    EXPECT_GT(w->model()->rowCount(), 2);

    QAction* save = w->findChild<QAction*>("Toolbar3(3)");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled()) << "no card, nothing to save";
    QTreeView* list = w->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    // Row 1 is Cy Adams, after the Deli. The number is kept because it still names the contact
    // after the list has been refilled.
    const int n = w->model()->recordNumberAt(1);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(list, key);
        processEvents();
        frmIndexCard* k = card();
        ASSERT_TRUE(k) << "key " << key;
        EXPECT_EQ(k->recordNumber(), n);
        k->closeDiscarding();
        processEvents();
        // The refill on coming back has to keep the chosen row, or Space in the second round would
        // open another contact.
        comeBack(w);
    }

    QTest::keyClick(list, Qt::Key_Return);
    processEvents();
    ASSERT_TRUE(card());
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClicks(box(card(), "txtCity"), "lima");
    comeBack(w);
    clickTool(w, "Toolbar3(3)");
    processEvents();
    // Saving from the book also closes the card, which in turn disables "Save " again.
    EXPECT_FALSE(card());
    EXPECT_EQ(store().ReadContact(n).trimmed(ContactRecord::City), "Lima");
    EXPECT_FALSE(save->isEnabled());
}
