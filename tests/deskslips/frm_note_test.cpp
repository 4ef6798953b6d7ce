// The desktop note window: its parts, menu, text limit, caption, saving and
// where it opens.
#include "deskslip_fixture.h"
#include "deskslips/note_text.h"
#include "platform/window_services.h"
#include "support/syscall_faults.h"
#include "widgets/limited_text_edit.h"

#include <QClipboard>
#include <QLabel>
#include <QScreen>

using namespace kd;
using namespace kd::test;

namespace {

// Drives a desktop note window with keys, mouse events and menu choices, then checks both the
// window and the record it leaves in the Deskslip file. Most tests put records in the file with
// store and open one by its 1-based number with openNote, or start an unsaved one with newNote;
// stored and count then read the result back. Record number 0 marks a note that has no record yet.
// Windows are measured in pixels but stored in units fifteen times finer, hence the factors of 15.
class NoteWindow : public DeskslipTest {
protected:
    // Gives null when what NewDeskslip returns is not a frmNote. Events are processed first so
    // that the caller meets a window whose pending work is done.
    frmNote* newNote() {
        auto* n = qobject_cast<frmNote*>(NewDeskslip(shell()));
        processEvents();
        return n;
    }
    // Separators become "-" so that one list comparison covers both the order of the entries and
    // the places of the dividing lines. The texts come back raw: "&&" is how Qt writes a visible
    // ampersand, because a single one would mark a shortcut letter.
    static QStringList menuTexts(frmNote* n) {
        QStringList t;
        for (QAction* a : n->optionsMenu()->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
};

} // namespace

TEST_F(NoteWindow, ANewNoteIsABlueBorderlessSheet) {
    frmNote* n = newNote();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(n->windowFlags() & Qt::Tool); // no task-bar button
    EXPECT_EQ(n->width(), 4125 / 15);
    EXPECT_EQ(n->height(), 2880 / 15);
    EXPECT_EQ(n->recordNumber(), 0);
    EXPECT_EQ(n->tickedColour(), 1);
    EXPECT_EQ(n->tickedSize(), 2);
    EXPECT_EQ(n->caption(), " New Deskslip      [last accessed 12-21-2026]");
    // Two palette roles are checked because Qt paints a plain widget's background from Window but
    // a text edit's from Base; setting one and missing the other would leave the note in two
    // colours.
    EXPECT_EQ(n->findChild<QWidget*>("picStrip")->palette().color(QPalette::Window),
              QColor(0, 225, 250));
    EXPECT_EQ(n->textArea()->palette().color(QPalette::Base), QColor(0, 225, 250));
    auto* title = n->findChild<QLabel*>("lblTitle");
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(title->width(), (4125 - 705) / 15);
    EXPECT_EQ(n->findChild<QWidget*>("imgOptions")->toolTip(), " Click for Options ");
    EXPECT_EQ(n->findChild<QWidget*>("imgSave")->toolTip(), "   Save & Close   ");
    EXPECT_EQ(n->textArea()->font().family(), "Comic Sans MS");
    EXPECT_EQ(n->textArea()->font().pointSize(), 10);
    n->close();
}

TEST_F(NoteWindow, TheOptionsMenuPopsUpUnderTheMouse) {
    frmNote* n = newNote();
    EXPECT_EQ(menuTexts(n), (QStringList{" Blue", " Green", " Pink", " White", " Yellow", "-",
                                         " Small Text", " Normal Text", " Large Text", "-",
                                         " Print", "-", " Exit (no Save)", "-", " Save && Exit"}));
    chooseOption(n, "mnuColour(3)");
    EXPECT_EQ(n->tickedColour(), 3);
    EXPECT_EQ(n->palette().color(QPalette::Window), QColor(255, 160, 185));
    EXPECT_EQ(n->textArea()->palette().color(QPalette::Base), QColor(255, 160, 185));
    EXPECT_EQ(n->findChild<QLabel*>("lblTitle")->palette().color(QPalette::Window),
              QColor(0, 0, 128));
    chooseOption(n, "mnuSize(3)");
    EXPECT_EQ(n->tickedSize(), 3);
    EXPECT_EQ(n->textArea()->font().pointSize(), 15);
    // Leaving for another window and coming back keeps both.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(n, &activate);
    EXPECT_EQ(n->tickedColour(), 3);
    chooseOption(n, "mnuSaveExit");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(stored(1).colour, 3);
    // Colour is stored as its menu number, counted from 1, but text size in points: the third size
    // is ticked as 3 and stored as 15.
    EXPECT_EQ(stored(1).textSize, 15);
}

TEST_F(NoteWindow, ANewNoteSavedAsItIsIsAppendedBlueAndNormal) {
    store({MakeNote(5, "older")});
    frmNote* n = newNote();
    n->move(150, 90);
    processEvents();
    saveAndExit(n);
    processEvents();
    EXPECT_TRUE(openNotes().isEmpty());
    ASSERT_EQ(count(), 2);
    const DeskslipRecord r = stored(2);
    EXPECT_EQ(r.colour, 1);
    EXPECT_EQ(r.textSize, 10);
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(r.lastAccessed.empty());
    EXPECT_LE(r.lastAccessed.size(), 10u);
    // The move to 150, 90 is stored as 2250, 1350, and the untouched size of 275 by 192 pixels
    // goes back to exactly 4125 by 2880.
    EXPECT_EQ(r.left, 150 * 15);
    EXPECT_EQ(r.top, 90 * 15);
    EXPECT_EQ(r.width, 4125);
    EXPECT_EQ(r.height, 2880);
}

TEST_F(NoteWindow, AStoredNoteShowsItsFirstLineAndDate) {
    store({MakeNote(2, "x"), MakeNote(4, "Call Sam\r\nabout lunch", 3000, 2250)});
    frmNote* n = openNote(2);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->caption(), " Call Sam      [last accessed 12/1/26]");
    // The record keeps CR LF while the editor's plain text has a bare LF, so the two forms cannot
    // be compared directly.
    EXPECT_EQ(n->textArea()->toPlainText(), "Call Sam\nabout lunch");
    EXPECT_EQ(n->tickedColour(), 4);
    EXPECT_EQ(n->pos(), QPoint(200, 150));
    // The caption does not follow edits.
    QTest::keyClicks(n->textArea(), "!");
    EXPECT_EQ(n->caption(), " Call Sam      [last accessed 12/1/26]");
    // Exit without saving leaves the record as it was.
    const std::string before = readFile(DeskslipFilePath(folder()));
    chooseOption(n, "mnuExitNoSave");
    EXPECT_EQ(readFile(DeskslipFilePath(folder())), before);
    EXPECT_TRUE(openNotes().isEmpty());
}

TEST_F(NoteWindow, TypingAndPastingStopAt950WithLineBreaksCountingTwo) {
    frmNote* n = newNote();
    LimitedTextEdit* t = n->textArea();
    t->setFocus();
    QTest::keyClicks(t, QString(900, 'a'));
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(t, Qt::Key_Return); // 40 more
    QTest::keyClicks(t, QString(20, 'b'));  // 10 fit
    // 900 letters and 20 breaks at two each make 940, which leaves room for 10 of the 20 b's.
    // Plain text would count each break once, so the length is taken from storedText.
    EXPECT_EQ(NoteStoredLength(t->storedText()), 950);
    EXPECT_EQ(t->toPlainText().count('b'), 10);
    QTest::keyClick(t, Qt::Key_Return); // no room for two
    EXPECT_EQ(NoteStoredLength(t->storedText()), 950);

    // A paste is cut to the room left, a CR LF counting two.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(t, Qt::Key_Backspace);
    // The four Backspaces removed four b's, so the length is 946. "xy" brings it to 948 and CR LF
    // to 950, and "zw" finds no room.
    QApplication::clipboard()->setText("xy\r\nzw");
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(NoteStoredLength(t->storedText()), 950); // "xy" and the break; "z" no more
    EXPECT_TRUE(t->storedText().ends_with("xy\r\n"));
    n->close();
}

TEST_F(NoteWindow, AStoredNoteOfUpTo1000IsKeptWhole) {
    // 500 + 2 + 498 is 1000, above the 950 that typing may reach. Such a note must neither be cut
    // when loaded nor grow, so "more" adds nothing and all 1000 characters go back to the file.
    store({MakeNote(1, std::string(500, 'p') + "\r\n" + std::string(498, 'q'))});
    frmNote* n = openNote(1);
    QTest::keyClicks(n->textArea(), "more");
    EXPECT_EQ(NoteStoredLength(n->textArea()->storedText()), 1000);
    saveAndExit(n);
    EXPECT_EQ(stored(1).text.size(), 1000u);
}

TEST_F(NoteWindow, OpeningAnOpenDeskslipRaisesItsWindow) {
    store({MakeNote(1, "one"), MakeNote(2, "two")});
    frmNote* a = openNote(2);
    frmNote* b = openNote(2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(openNotes().size(), 1);
    EXPECT_EQ(OpenDeskslip(shell(), 3), nullptr);
    EXPECT_EQ(rec.messages.texts(), QStringList{"This Deskslip is no longer stored."});
    a->close();
}

TEST_F(NoteWindow, ANotePlacedOffEveryScreenComesBackAtAUsableSize) {
    // The 11 is three letters, two control bytes and the six of " bytes". Each control byte is
    // shown as a space, which with the real space gives the three in the text expected below.
    store({MakeNote(9, std::string("odd\x01\x02 bytes", 11), -30000, 32000)});
    DeskslipRecord r = MakeNote(1, "tiny");
    r.width = 0;
    r.height = -40;
    r.left = 30000;
    r.top = -30000;
    // store adds to the file rather than replacing it: this note becomes record 2, and the count
    // at the end is still 2 because record 1 is saved in place.
    store({r});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int i : {1, 2}) {
        frmNote* n = openNote(i);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(screen.contains(n->geometry())) << i;
        EXPECT_GE(n->width(), 1440 / 15);
        EXPECT_GE(n->height(), 1080 / 15);
        // A width of 0 and a height of -40 are not raised to the smallest size, 96 by 72, but
        // replaced by the size of a new note, 275 by 192.
        if (i == 2) {
            EXPECT_EQ(n->width(), 4125 / 15);
            EXPECT_EQ(n->height(), 2880 / 15);
        }
        n->close();
    }
    // A code outside 1..5 ticks no colour and is written back as it was.
    frmNote* odd = openNote(1);
    EXPECT_EQ(odd->tickedColour(), 0);
    EXPECT_EQ(odd->textArea()->toPlainText(), "odd   bytes");
    saveAndExit(odd);
    EXPECT_EQ(stored(1).colour, 9);
    EXPECT_EQ(count(), 2);
}

TEST_F(NoteWindow, DraggingTheStripMovesTheNote) {
    frmNote* n = newNote();
    n->move(100, 100);
    processEvents();
    QWidget* strip = n->findChild<QWidget*>("picStrip");
    const QPoint at(strip->width() / 2, 5);
    QTest::mousePress(strip, Qt::LeftButton, {}, at);
    // A mouse move has no button of its own, so the first button argument is NoButton and the left
    // button is given as held. The global point is worked out before the note moves, 40 right and
    // 30 down of the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)),
                     QPointF(strip->mapToGlobal(at + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(strip, &move);
    // The strip has moved by now, so this local point lies a further 40, 30 away on the screen.
    // The note is still expected at 140, 130: letting go must not move it again.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at + QPoint(40, 30));
    EXPECT_EQ(n->pos(), QPoint(140, 130));
    n->close();
}

TEST_F(NoteWindow, PrintSendsTheLinesInTheNotesFont) {
    frmNote* n = newNote();
    QTest::keyClicks(n->textArea(), "first");
    QTest::keyClick(n->textArea(), Qt::Key_Return);
    QTest::keyClicks(n->textArea(), "second");
    chooseOption(n, "mnuSize(1)");
    chooseOption(n, "mnuPrint");
    ASSERT_EQ(rec.printer.lines.size(), 4u);
    EXPECT_EQ(rec.printer.lines[0].text, "");
    EXPECT_EQ(rec.printer.lines[1].text, "");
    EXPECT_EQ(rec.printer.lines[2].text, "first");
    EXPECT_EQ(rec.printer.lines[3].text, "second");
    EXPECT_EQ(rec.printer.lines[2].font, "Comic Sans MS");
    EXPECT_EQ(rec.printer.lines[2].size, 7);
    EXPECT_EQ(rec.printer.lines[2].scaleLeft, -800);
    EXPECT_EQ(rec.printer.endDocs, 2);
    EXPECT_TRUE(n->isVisible());
    n->close();
}

TEST_F(NoteWindow, AFailedSaveKeepsTheWindowAndTheFile) {
    store({MakeNote(1, "one")});
    frmNote* n = openNote(1);
    QTest::keyClicks(n->textArea(), " changed");
    const std::string before = readFile(DeskslipFilePath(folder()));
    {
        // Nothing is handed this object, so it works by being alive: saveAndExit has to run inside
        // the block for its write to fail. The text given to Fail reaches the user in the brackets
        // of the message.
        class NoWrites final : public PassThroughStorage {
        public:
            Status writeAt(const fs::path&, std::uint64_t, std::string_view) override {
                return Status::Fail("disk full");
            }
        } noWrites;
        saveAndExit(n);
    }
    // After a failed save the window is the one place that still holds " changed", so closing it
    // would lose the edit.
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(readFile(DeskslipFilePath(folder())), before);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text, "The Deskslip could not be saved (disk full).");
    n->close();
}

TEST_F(NoteWindow, ANewNoteWhoseRecordNumberCannotBeLearntIsNotSavedAndTheUserIsTold) {
    frmNote* n = newNote();
    QTest::keyClicks(n->textArea(), "new");
    {
        // The append learns where it writes from the open file's length.
        test::FailingCall lengths({sys::Call::Fstat});
        saveAndExit(n);
    }
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(CountDeskslips(folder()), 0);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.startsWith("The Deskslip could not be saved ("))
        << rec.messages.shown[0].text.toStdString();
    // The fault ended with the block, so the same window can try again. A count of 1 rather than 2
    // shows that the failed try left no record behind.
    saveAndExit(n);
    EXPECT_EQ(CountDeskslips(folder()), 1) << "saved once, as record 1";
}

TEST_F(NoteWindow, TheBorderResizesAndTheKeyboardSaves) {
    frmNote* n = newNote();
    n->move(100, 100);
    processEvents();
    const QSize before = n->size();
    // Two pixels in from the bottom right corner counts as border, where a drag resizes both ways.
    // The size goes from 275 by 192 to 325 by 232 while the top left corner stays put.
    const QPoint corner(n->width() - 2, n->height() - 2);
    QTest::mousePress(n, Qt::LeftButton, {}, corner);
    QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(50, 40)),
                     QPointF(n->mapToGlobal(corner + QPoint(50, 40))), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(n, &move);
    QTest::mouseRelease(n, Qt::LeftButton, {}, corner + QPoint(50, 40));
    EXPECT_EQ(n->size(), before + QSize(50, 40));
    EXPECT_EQ(n->pos(), QPoint(100, 100));
    // The text area follows: as wide as the window less 180, as high less 600.
    EXPECT_EQ(n->textArea()->width(), TwipsToPixels(PixelsToTwips(n->width()) - 180));

    QTest::keyClicks(n->textArea(), "kept");
    QTest::keyClick(n->textArea(), Qt::Key_S, Qt::ControlModifier);
    processEvents();
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(stored(1).text, "kept");
    EXPECT_EQ(stored(1).width, (before.width() + 50) * 15);
}

// A note without a mouse: Ctrl+Tab leaves the text for the two pictures,
// Space on them opens the menu or saves, Escape closes and asks first when
// something changed (Return at the question saves).
TEST_F(NoteWindow, TheKeyboardReachesThePicturesAndEscapeAsksAboutChanges) {
    store({MakeNote(5, "Milk")});
    frmNote* n = openNote(1);
    // focusWidget is null while no window of the program is active, and the key clicks below go to
    // whatever it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(n));
    QStringList stops;
    // Ctrl+Tab is needed for the first step, out of the text. From the pictures plain Tab goes on,
    // and the last one wraps round to the text.
    for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::NoModifier, Qt::NoModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, m);
        stops << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(stops, (QStringList{"imgOptions", "imgSave", "txtNote"}))
        << stops.join(' ').toStdString();
    EXPECT_EQ(n->textArea()->toPlainText(), "Milk") << "Ctrl+Tab types nothing";
    auto* options = n->findChild<QWidget*>("imgOptions");
    options->setFocus();
    QTest::keyClick(options, Qt::Key_Space);
    processEvents();
    EXPECT_TRUE(n->optionsMenu()->isVisible());
    n->optionsMenu()->close();

    // Unchanged: Escape closes at once.
    QTest::keyClick(n->textArea(), Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(openNotes().isEmpty());
    EXPECT_TRUE(rec.messages.shown.empty());

    // Changed and No: closed, the record as it was.
    n = openNote(1);
    QTest::keyClicks(n->textArea(), " and eggs");
    // No answer has been set for this question, and it is then taken as No, as the unchanged
    // record shows.
    QTest::keyClick(n->textArea(), Qt::Key_Escape);
    processEvents();
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text, "Would you like to save the changes you have made?");
    EXPECT_TRUE(rec.messages.shown[0].yesIsDefault);
    EXPECT_TRUE(openNotes().isEmpty());
    EXPECT_EQ(stored(1).text, "Milk");

    // A colour chosen counts as a change; Yes saves it.
    n = openNote(1);
    chooseOption(n, "mnuColour(2)");
    // The menu gone, the note is the active window again.
    QApplication::setActiveWindow(n);
    n->textArea()->setFocus();
    rec.messages.answer(true);
    QTest::keyClick(n->textArea(), Qt::Key_Escape);
    processEvents();
    // The recorder keeps its list through the whole test, so the 2 are the earlier question and
    // the one just asked.
    EXPECT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_TRUE(openNotes().isEmpty());
    EXPECT_EQ(stored(1).colour, 2);

    // Space on the save picture is " Save && Exit".
    n = openNote(1);
    QTest::keyClicks(n->textArea(), "!");
    auto* save = n->findChild<QWidget*>("imgSave");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Space);
    processEvents();
    EXPECT_TRUE(openNotes().isEmpty());
    EXPECT_EQ(stored(1).text.substr(0, 5), "Milk!");
}

// The date of the last save fits its 10 characters in every locale: the
// program's own M/D/YYYY, the longest dates included.
TEST_F(NoteWindow, TheLastAccessedDateIsMDYYYYWhateverTheLocale) {
    // A default-constructed QLocale copies the current default, which is put back at the end. The
    // loop uses EXPECT and not ASSERT, so a wrong date does not return early and leave a foreign
    // locale to later tests.
    const QLocale saved;
    for (const char* locale : {"C", "en_GB", "de_DE", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& [date, text] : {std::pair{Date{2027, 1, 15}, "1/15/2027"},
                                         std::pair{Date{2026, 12, 31}, "12/31/2026"},
                                         std::pair{Date{2027, 2, 3}, "2/3/2027"}}) {
            // The clock has to be set before the note is saved. Each pass adds a record, so
            // stored(count()) is the one just written; "12/31/2026" fills the 10 characters
            // exactly.
            clock().set({date, 9, 0, 0});
            frmNote* n = newNote();
            saveAndExit(n);
            EXPECT_EQ(stored(count()).lastAccessed, text) << locale;
        }
    }
    QLocale::setDefault(saved);
}
