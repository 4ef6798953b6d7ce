// The index card through its real boxes and buttons.
#include "contact_book_fixture.h"
#include "platform/ansi_qt.h"
#include "platform/window_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

using namespace kd;
using kd::test::processEvents;
using kd::test::readFile;
using F = ContactRecord::Field;

namespace {

// Drives the index card window with key presses, clicks and pastes, then looks at the card, the
// contact file behind store() and the recorder rec, which holds the messages, launched addresses
// and printed lines. A test gets its card from newCard() or cardOn(), acts on it and lets
// processEvents() run before it looks again. After a save or a close, card() is asked afresh,
// because the old pointer no longer stands for an open card. An answer has to be set in
// rec.messages before the click that raises the question.
class IndexCard : public test::ContactBook {
protected:
    // A new card from the book's "New " button.
    frmIndexCard* newCard() {
        book_ = open();
        clickTool(book_, "Toolbar3(1)");
        frmIndexCard* k = card();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns
        // void. A missing card is therefore reported here and still handed to the caller as null.
        EXPECT_TRUE(k);
        return k;
    }
    // Opens the card on record n of the contact file, counted from 1. The number is a position, so
    // after a delete the same n can mean another contact.
    frmIndexCard* cardOn(int n) {
        OpenContact(shell(), n);
        processEvents();
        frmIndexCard* k = card();
        EXPECT_TRUE(k);
        return k;
    }
    // Goes through the clipboard and Ctrl+V so that the text arrives as a user's edit; setText()
    // on the box would count as a change made by code. The text goes in at the caret, so a test
    // that checks the whole box clears it first.
    static void paste(QLineEdit* b, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        processEvents();
    }
    static void click(frmIndexCard* k, const char* name) {
        auto* b = k->findChild<QPushButton*>(name);
        // A failed ASSERT leaves this helper and not the test, so the test's next lines still run
        // without the click.
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        processEvents();
    }
    frmAddressBook* book_ = nullptr;
};

} // namespace

TEST_F(IndexCard, TheCardsBoxesLabelsAndLimits) {
    frmIndexCard* k = newCard();
    EXPECT_EQ(k->windowTitle(), "New Contact");
    // The form's size is given in twips, 1440 to the inch. At 96 dots per inch a pixel is 15
    // twips, which makes the card 566 by 366 pixels.
    EXPECT_EQ(k->size(), QSize(TwipsToPixels(8490, k), TwipsToPixels(5490, k)));
    auto* tabs = k->findChild<QTabWidget*>("SSTab1");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), " General ");
    EXPECT_EQ(tabs->tabText(1), " Internet ");
    EXPECT_EQ(tabs->tabText(2), " Notes ");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The first name box has the focus at once, so a user can type without a click. The keyboard
    // test below starts from this too.
    EXPECT_EQ(QApplication::focusWidget(), box(k, "txtFirstName"));
    // The limits are the widths of the fields in the record. Added up in this order after the 10
    // bytes that open a record, they put Cell at byte 246 and the book's name at byte 496, the
    // offsets the save test reads. A box that took more would show text its field cannot hold.
    const struct {
        const char* name;
        int max;
    } limits[] = {{"txtFirstName", 25}, {"txtMiddle", 1},     {"txtLastName", 25},
                  {"txtAddress", 50},   {"txtCity", 25},      {"txtState", 25},
                  {"txtZip", 10},       {"txtHomePhone", 25}, {"txtWorkPhone", 25},
                  {"txtFax", 25},       {"txtCell", 25},      {"txtPager", 25},
                  {"txtEmail(0)", 50},  {"txtEmail(1)", 50},  {"txtWebAddress", 100}};
    for (const auto& l : limits) {
        EXPECT_EQ(box(k, l.name)->maxLength(), l.max) << l.name;
        EXPECT_EQ(box(k, l.name)->font().family(), "Arial") << l.name;
        EXPECT_TRUE(box(k, l.name)->font().bold()) << l.name;
    }
    // The notes are the last field of the record: bytes 626 to 1625, which is 1000.
    EXPECT_EQ(k->notesBox()->maxLength(), 1000);
    QStringList labels;
    for (QLabel* l : k->findChildren<QLabel*>())
        labels << l->text();
    for (const char* t : {"First Name", "Middle", "Last Name / Company Name", "Address", "City",
                          "State", "Zip Code", "Home Phone #", "Work Phone #", "Fax #",
                          "Cell Phone", "Pager/Pin", "Home Email address", "Work Email address",
                          "Web Page or Web Site", "Notes", "Contact Book"})
        EXPECT_TRUE(labels.contains(t)) << t;
    EXPECT_EQ(k->bookBox()->toolTip(), "Select or Type in name of Contact Book for this contact.");
    EXPECT_DOUBLE_EQ(k->bookBox()->font().pointSizeF(), 8.25);
    EXPECT_EQ(k->notesBox()->font().family(), "MS Sans Serif");
    EXPECT_EQ(k->findChild<QLabel*>("lblFullName(0)")->palette().color(QPalette::WindowText),
              QColor(0, 0, 128));
    EXPECT_EQ(k->findChild<QAction*>("Toolbar1(1)")->toolTip(), " Save this Contact ");
    EXPECT_EQ(k->findChild<QAction*>("Toolbar1(2)")->toolTip(), " Print this Contact ");
    EXPECT_EQ(k->findChild<QAction*>("Toolbar2(1)")->toolTip(), " Close without Saving ");
}

TEST_F(IndexCard, TypingRulesForTypedAndPastedText) {
    frmIndexCard* k = newCard();
    QTest::keyClicks(box(k, "txtLastName"), "smith");
    EXPECT_EQ(box(k, "txtLastName")->text(), "Smith");
    // The space after the first name is there even while the first name is empty.
    EXPECT_EQ(k->fullName(), " Smith");
    QTest::keyClicks(box(k, "txtFirstName"), "jon");
    // The caret goes between "o" and "n", so the h lands in the middle. A capital rule that
    // rewrote the box without restoring the caret would leave it at 4, and the next letter would
    // give "Johna" and not "Johan".
    box(k, "txtFirstName")->setCursorPosition(2);
    QTest::keyClick(box(k, "txtFirstName"), Qt::Key_H);
    EXPECT_EQ(box(k, "txtFirstName")->text(), "John");
    EXPECT_EQ(box(k, "txtFirstName")->cursorPosition(), 3) << "the caret stays where typed";
    QTest::keyClicks(box(k, "txtFirstName"), "a");
    EXPECT_EQ(box(k, "txtFirstName")->text(), "Johan");
    // Upper-casing a letter typed in front moves the caret nowhere either.
    QTest::keyClick(box(k, "txtCity"), Qt::Key_A);
    QTest::keyClick(box(k, "txtCity"), Qt::Key_Home);
    // The old first letter keeps its capital when it becomes the second: the rule raises the first
    // letter and lowers none, as "SMITH" in the state box shows as well.
    QTest::keyClick(box(k, "txtCity"), Qt::Key_B);
    EXPECT_EQ(box(k, "txtCity")->text(), "BA");
    EXPECT_EQ(box(k, "txtCity")->cursorPosition(), 1);
    // Emptied so that the "n" of "ny" further down is a first letter again.
    box(k, "txtCity")->clear();
    // Set by code and not typed: the full name has to follow that kind of change as well.
    box(k, "txtFirstName")->setText("John");
    EXPECT_EQ(k->fullName(), "John Smith");
    QTest::keyClicks(box(k, "txtMiddle"), "q");
    EXPECT_EQ(box(k, "txtMiddle")->text(), "Q");
    EXPECT_EQ(k->fullName(), "John Q. Smith");
    // With the letter go its full stop and its space, so no " . " is left in the full name.
    QTest::keyClick(box(k, "txtMiddle"), Qt::Key_Backspace);
    EXPECT_EQ(k->fullName(), "John Smith");
    QTest::keyClicks(box(k, "txtCity"), "ny");
    QTest::keyClicks(box(k, "txtState"), "SMITH");
    EXPECT_EQ(box(k, "txtCity")->text(), "Ny");
    EXPECT_EQ(box(k, "txtState")->text(), "SMITH");

    // Zip: digits, "-" and "." only; a refused key changes nothing at all.
    state().ContactCardChanged = 0;
    // The changed flag was raised by the typing above and has just been put back to 0, so a 1 here
    // could only come from the refused key.
    QTest::keyClicks(box(k, "txtZip"), "a");
    EXPECT_EQ(box(k, "txtZip")->text(), "");
    EXPECT_EQ(state().ContactCardChanged, 0);
    QTest::keyClicks(box(k, "txtZip"), "12x3-4.");
    EXPECT_EQ(box(k, "txtZip")->text(), "123-4.");
    EXPECT_EQ(state().ContactCardChanged, 1);
    // Backspace is no digit, "-" or ".", yet it has to pass the filter and delete the last
    // character.
    QTest::keyClick(box(k, "txtZip"), Qt::Key_Backspace);
    EXPECT_EQ(box(k, "txtZip")->text(), "123-4");

    // Pasted text meets the same rules.
    box(k, "txtZip")->clear();
    // The filter has to run before the limit of 10 applies. The pasted text has 14 characters, of
    // which nine pass: 1, 62701, "-", "." and 9. Cut to 10 first, it would be "SW1A 62701" and
    // give just "162701".
    paste(box(k, "txtZip"), "SW1A 62701-b.9");
    EXPECT_EQ(box(k, "txtZip")->text(), "162701-.9");
    box(k, "txtFirstName")->clear();
    paste(box(k, "txtFirstName"), "mcdonald");
    EXPECT_EQ(box(k, "txtFirstName")->text(), "Mcdonald");
    EXPECT_EQ(k->fullName(), "Mcdonald Smith");
    paste(box(k, "txtMiddle"), "x");
    EXPECT_EQ(box(k, "txtMiddle")->text(), "X");
}

TEST_F(IndexCard, SavingAppendsThenOverwritesAndAnEmptyNameIsRefused) {
    frmIndexCard* k = newCard();
    clickTool(k, "Toolbar1(1)");
    EXPECT_EQ(
        rec.messages.texts(),
        QStringList{"A contact must have a First Name or \r\nLast Name in order to be recorded."});
    EXPECT_TRUE(card()) << "the card stays open";
    EXPECT_EQ(store().ContactCount(), 0);

    // The name is tested as typed, without trimming, so two spaces are enough to get past the
    // refusal above.
    QTest::keyClicks(box(k, "txtFirstName"), "  ");
    QTest::keyClicks(box(k, "txtCell"), "  555-3  ");
    k->bookBox()->setFocus();
    // Selected so that the typing replaces the book name already in the box and does not join it.
    // Forty letters are then typed for a field of 30, bytes 496 to 525.
    k->bookBox()->lineEdit()->selectAll();
    QTest::keyClicks(k->bookBox(), std::string(40, 'B').c_str());
    QTest::keyClicks(k->notesBox(), "one");
    QTest::keyClick(k->notesBox(), Qt::Key_Return);
    QTest::keyClicks(k->notesBox(), "two");
    clickTool(k, "Toolbar1(1)");
    processEvents();
    EXPECT_FALSE(card());
    ASSERT_EQ(store().ContactCount(), 1);
    // One record and nothing else: the file has no header, and neither the long book name nor the
    // short fields change the record's length.
    EXPECT_EQ(fs::file_size(contactFile()), 1626u);
    EXPECT_EQ(state().CurrentContactRecord, 1);
    EXPECT_EQ(state().ContactCardChanged, 0);
    const std::string raw = readFile(contactFile());
    EXPECT_EQ(raw.substr(0, 10), "00000000  ");
    EXPECT_EQ(raw.substr(10, 25), std::string(25, ' ')) << "two spaces are a first name";
    EXPECT_EQ(raw.substr(246, 25), "555-3" + std::string(20, ' ')) << "Cell is trimmed";
    EXPECT_EQ(raw.substr(496, 30), std::string(30, 'B'));
    // Return in the notes is stored as two bytes, so the text takes 3 + 2 + 3 = 8.
    EXPECT_EQ(raw.substr(626, 8), "one\r\ntwo");

    // The same contact opened again and saved overwrites its record.
    k = cardOn(1);
    QTest::keyClicks(box(k, "txtLastName"), "lee");
    clickTool(k, "Toolbar1(1)");
    // The count tells an overwrite from an append, which would have made it 2.
    EXPECT_EQ(store().ContactCount(), 1);
    EXPECT_EQ(store().ReadContact(1).trimmed(F::LastName), "Lee");
}

TEST_F(IndexCard, ClosingAChangedCardAsksFirst) {
    add(Contact("Ann", "Adams"));
    // The whole file is kept for comparison, so a write that changed even the padding of a field
    // would show.
    const std::string before = readFile(contactFile());
    frmIndexCard* k = cardOn(1);
    QTest::keyClicks(box(k, "txtAddress"), "1 Elm St");
    rec.messages.answer(false);
    clickTool(k, "Toolbar2(1)");
    processEvents();
    EXPECT_EQ(rec.messages.texts(),
              QStringList{"Would you like to save the changes you have made?"});
    EXPECT_FALSE(card());
    EXPECT_EQ(readFile(contactFile()), before);

    k = cardOn(1);
    QTest::keyClicks(box(k, "txtAddress"), "2 Oak St");
    rec.messages.answer(true);
    // The window's own close, where the first half used the toolbar button: both ways out have to
    // ask.
    k->close();
    processEvents();
    EXPECT_FALSE(card());
    EXPECT_EQ(store().ReadContact(1).trimmed(F::Address), "2 Oak St");

    // Without a name the answer Yes gives the message and closes unsaved.
    k = newCard();
    QTest::keyClicks(box(k, "txtCity"), "x");
    // On the Save button the same refusal keeps the card open. During a close it does not hold the
    // window back, and the typed city is lost.
    rec.messages.answer(true);
    k->close();
    processEvents();
    // The question was recorded first, so the refusal is the last message.
    EXPECT_TRUE(rec.messages.shown.back().text.startsWith("A contact must have"));
    EXPECT_FALSE(card());
    EXPECT_EQ(store().ContactCount(), 1);

    // An unchanged card closes without a question.
    const std::size_t asked = rec.messages.shown.size();
    cardOn(1)->close();
    processEvents();
    EXPECT_EQ(rec.messages.shown.size(), asked);
}

// The record number alone cannot show the change. The card was opened on Bob as number 2; after
// the delete and the append there is a number 2 again, but it holds Cy. The save has to notice
// that the record's contents are not those the card was opened on, or Cy would be lost.
TEST_F(IndexCard, ARecordChangedElsewhereIsNeverWrittenOver) {
    add(Contact("Ann", "Adams"));
    add(Contact("Bob", "Baker"));
    frmIndexCard* k = cardOn(2);
    QTest::keyClicks(box(k, "txtCity"), "oslo");
    // Another window removes record 1: Bob is record 1 now, record 2 is gone.
    ASSERT_TRUE(store().DeleteContact(1));
    add(Contact("Cy", "Clark")); // and someone else takes number 2
    rec.messages.answer(false);
    clickTool(k, "Toolbar1(1)");
    EXPECT_TRUE(rec.messages.shown.back().text.contains("changed or deleted"));
    EXPECT_TRUE(card()) << "No writes nothing and keeps the card";
    EXPECT_EQ(store().ReadContact(2).trimmed(F::FirstName), "Cy");
    EXPECT_EQ(store().ContactCount(), 2);
    // The file now holds Bob as 1 and Cy as 2, so the card goes to 3. It does not go looking for
    // Bob's record under its new number.
    rec.messages.answer(true);
    clickTool(k, "Toolbar1(1)");
    EXPECT_EQ(store().ContactCount(), 3) << "Yes saves it as a new contact";
    EXPECT_EQ(store().ReadContact(2).trimmed(F::FirstName), "Cy");
    EXPECT_EQ(store().ReadContact(3).trimmed(F::City), "Oslo");
    EXPECT_EQ(state().CurrentContactRecord, 3);
}

TEST_F(IndexCard, MailAndWebAddressesGoToTheSystem) {
    frmIndexCard* k = newCard();
    // The mail and web boxes are on the Internet tab, which has to be in front before its buttons
    // can be clicked like a user would.
    k->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    processEvents();
    click(k, "cmdEmailNow");
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0].toString(), "mailto:") << "an empty address is handed over too";
    // In a mailto address whatever follows a "?" is a query with further fields for the message.
    // Typed text must not turn into one.
    QTest::keyClicks(box(k, "txtEmail(1)"), "bo@example.com?attach=/etc/passwd");
    click(k, "cmdEmailNow2");
    ASSERT_EQ(rec.launch.opened.size(), 2u);
    EXPECT_EQ(rec.launch.opened[1].scheme(), "mailto");
    EXPECT_FALSE(rec.launch.opened[1].hasQuery()) << "the address alone";
    // From here the launch itself reports failure. The attempt is still recorded in opened, which
    // matters for the counts below.
    rec.launch.succeed = false;
    click(k, "cmdEmailNow");
    EXPECT_EQ(rec.messages.texts(),
              QStringList{"Unable to complete email request...\r\n\r\nSee the Help file(s) for "
                          "more details."});

    rec.launch.succeed = true;
    QTest::keyClicks(box(k, "txtWebAddress"), "  file:///etc/passwd ");
    click(k, "Command2");
    // The three are the mail attempts, the failed one included; the file address added none.
    EXPECT_EQ(rec.launch.opened.size(), 3u) << "only web pages are opened";
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_TRUE(
        rec.messages.shown[1].text.startsWith("\"file:///etc/passwd\" is not a web address"));
    box(k, "txtWebAddress")->clear();
    QTest::keyClicks(box(k, "txtWebAddress"), " www.smith.com ");
    click(k, "Command2");
    ASSERT_EQ(rec.launch.opened.size(), 4u);
    EXPECT_EQ(rec.launch.opened[3].toString(), "http://www.smith.com");
    EXPECT_EQ(rec.messages.shown.size(), 2u) << "a page that opens says nothing";

    // The handler takes the address and fails (xdg-open ends with an error):
    // both buttons say so.
    rec.launch.handlerFails = true;
    click(k, "Command2");
    // The third message, after the failed mail and the refused file address.
    ASSERT_EQ(rec.messages.shown.size(), 3u);
    EXPECT_TRUE(rec.messages.shown[2].text.startsWith(
        "Unable to open the web address\r\nhttp://www.smith.com\r\n"));
    click(k, "cmdEmailNow2");
    ASSERT_EQ(rec.messages.shown.size(), 4u);
    EXPECT_TRUE(rec.messages.shown[3].text.startsWith("Unable to complete email request"));
}

TEST_F(IndexCard, PrintsTheCardAsItStandsFromTheRecorder) {
    add(Contact("Ann", "Lee"));
    frmIndexCard* k = cardOn(1);
    // The work number is typed before the home number but printed after it: the order is the
    // card's and not that of the typing. Fields left empty, such as the address, get no line of
    // their own.
    QTest::keyClicks(box(k, "txtWorkPhone"), "555-2");
    QTest::keyClicks(box(k, "txtHomePhone"), "555-1");
    QTest::keyClicks(box(k, "txtMiddle"), "b");
    clickTool(k, "Toolbar1(2)");
    QStringList t;
    for (const auto& l : rec.printer.lines)
        t << l.text;
    EXPECT_EQ(t, (QStringList{"", "", "Ann B. Lee", "", "", "Ann B. Lee", "555-1 (Home)",
                              "555-2 (Work)", ""}));
    EXPECT_EQ(rec.printer.lines[2].size, 48);
    // One click ends two documents, and the recorder keeps their lines in a single list, where the
    // name comes twice.
    EXPECT_EQ(rec.printer.endDocs, 2);
    EXPECT_EQ(store().ReadContact(1).trimmed(F::HomePhone), "") << "printing saves nothing";
}

// A card typed and saved with the keyboard alone: Tab reaches its buttons,
// Ctrl+S saves, Escape closes and asks first when something changed, and
// Return at the question saves.
TEST_F(IndexCard, TheKeyboardSavesAndClosesTheCard) {
    frmIndexCard* k = newCard();
    // QApplication::focusWidget() is null until a window of the program is active, and the next
    // line types into whatever it returns.
    EXPECT_TRUE(QTest::qWaitForWindowActive(k));
    QTest::keyClicks(QApplication::focusWidget(), "ann");
    EXPECT_EQ(box(k, "txtFirstName")->text(), "Ann");
    QStringList stops;
    // The limit of 40 ends the loop if Tab goes round without meeting the close button.
    for (int i = 0; i < 40 && !stops.contains("Toolbar2(1)"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        auto* b = qobject_cast<QToolButton*>(f);
        // A toolbar makes its own buttons, so they are recognised by the name of their action.
        // Other widgets give their own name.
        stops << (b && b->defaultAction() ? b->defaultAction()->objectName() : f->objectName());
    }
    for (const char* s : {"txtLastName", "txtPager", "Toolbar1(1)", "Toolbar1(2)", "Toolbar2(1)"})
        EXPECT_TRUE(stops.contains(s)) << s << " not reached: " << stops.join(' ').toStdString();

    // The focus is on the last stop, the close button, so the shortcut has to work for the whole
    // window and not just in a box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    processEvents();
    EXPECT_FALSE(card()) << "Ctrl+S saves and closes";
    ASSERT_EQ(store().ContactCount(), 1);
    EXPECT_EQ(store().ReadContact(1).trimmed(F::FirstName), "Ann");

    // Escape on an unchanged card closes it without a question.
    k = cardOn(1);
    QTest::keyClick(box(k, "txtCity"), Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(card());
    EXPECT_TRUE(rec.messages.shown.empty());

    // With a change it asks; the question's Return is Yes.
    k = cardOn(1);
    QTest::keyClicks(box(k, "txtCity"), "oslo");
    rec.messages.answer(true);
    QTest::keyClick(box(k, "txtCity"), Qt::Key_Escape);
    processEvents();
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text, "Would you like to save the changes you have made?");
    // The recorder gives the answer, so Return is not really pressed; that Yes is the default
    // button stands in for it.
    EXPECT_TRUE(rec.messages.shown[0].yesIsDefault) << "Return keeps the typing";
    EXPECT_FALSE(card());
    EXPECT_EQ(store().ReadContact(1).trimmed(F::City), "Oslo");

    // Space on the Save button with the focus on it.
    k = cardOn(1);
    QTest::keyClicks(box(k, "txtCity"), "x");
    QWidget* save = nullptr;
    // widgetForAction() gives null for a toolbar that does not hold the action, so the toolbars
    // are tried in turn.
    for (QToolBar* t : k->findChildren<QToolBar*>())
        if (QWidget* b = t->widgetForAction(k->findChild<QAction*>("Toolbar1(1)"))) save = b;
    ASSERT_TRUE(save);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Space);
    processEvents();
    EXPECT_FALSE(card());
    // The box held "Oslo" from the save before, and the x was typed at its end.
    EXPECT_EQ(store().ReadContact(1).trimmed(F::City), "Oslox");
}

// What the contact file cannot hold turns into its nearest letters as it is
// typed or pasted, and the user is told at the box: the card shows what is
// saved.
TEST_F(IndexCard, CharactersTheFileCannotHoldBecomeTheirNearestLettersAsTyped) {
    frmIndexCard* k = newCard();
    QLineEdit* last = box(k, "txtLastName");
    last->setFocus();
    const QString typed = QStringLiteral("Wałęsa");
    // The letters ł and ę have no Qt::Key of their own, so each letter is sent as the text of an
    // unknown key.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, last, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(last->text(), "Walesa");
    EXPECT_EQ(last->cursorPosition(), 6);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tip tells of one replacement at a time. By the time ę arrives, ł has already become l,
    // so the text before the change reads "Walę". The s and a that follow need no change and must
    // not take the tip away.
    EXPECT_TRUE(QToolTip::text().contains("\"Walę\" is kept as \"Wale\""))
        << QToolTip::text().toStdString();
    QToolTip::hideText();

    paste(box(k, "txtCity"), QStringLiteral("Łódź 🚲"));
    // Ł and ź lose their marks, while ó stays because Windows-1252 has it. The bicycle is two
    // QChars but becomes a single "?".
    EXPECT_EQ(box(k, "txtCity")->text(), "Lódz ?");
    EXPECT_TRUE(QToolTip::isVisible());

    k->notesBox()->setFocus();
    // The notes box is no QLineEdit, so paste() cannot serve it and its steps are written out
    // here.
    QGuiApplication::clipboard()->setText(QStringLiteral("Straße Œuvre Ǆ"));
    QTest::keyClick(k->notesBox(), Qt::Key_V, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, k->notesBox(), Qt::Key_unknown, QStringLiteral("ő"),
                        Qt::NoModifier);
    const QString notes = k->notesBox()->toPlainText();
    EXPECT_TRUE(notes.startsWith("Straße Œuvre ")) << "Windows-1252 holds these";
    EXPECT_FALSE(notes.contains(QChar(0x01C4))) << notes.toStdString();
    EXPECT_TRUE(notes.endsWith("o")) << notes.toStdString();

    QTest::keyClicks(box(k, "txtFirstName"), "lech");
    clickTool(k, "Toolbar1(1)");
    ASSERT_EQ(store().ContactCount(), 1);
    const ContactRecord saved = store().ReadContact(1);
    EXPECT_EQ(saved.trimmed(F::LastName), "Walesa");
    // The literal is in two parts because a hex escape takes in every hex digit that follows: in
    // one piece, the d would belong to \xF3. That byte is ó in Windows-1252.
    EXPECT_EQ(saved.trimmed(F::City), "L\xF3"
                                      "dz ?");
    EXPECT_EQ(toQString(saved.trimmed(F::Notes)), notes) << "what was shown is what is saved";
}
