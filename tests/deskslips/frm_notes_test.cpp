// The notes window: its list and filter, opening and deleting, its look and
// its settings file.
#include "deskslip_fixture.h"
#include "schedule/schedule_look.h"
#include "store/notes_settings.h"
#include "store/schedule_settings.h"
#include "widgets/window_names.h"

#include <QComboBox>
#include <QListView>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

using namespace kd;
using namespace kd::test;

namespace {

// Drives the notes list window through its menus, tool buttons, combo box and item views, and
// checks it against the Deskslip file, the open note windows and the settings file. Tests usually
// fill the file with store, bring up the window with open, and read the list model back with keys
// and titles. Rows count from 0 while records count from 1, and a row's key carries the record's
// number in the whole file, whatever the filter shows. Deleting a record also has to renumber the
// note windows that are open.
class NotesWindow : public DeskslipTest {
protected:
    // ViewDeskslips is called for its effect; the window is then looked up by name among the
    // shell's windows, and the result is null when there is none.
    frmNotes* open() {
        shell().ViewDeskslips();
        processEvents();
        return shell().windows().existingAs<frmNotes>(win::Notes);
    }
    static QStringList keys(frmNotes* w) {
        QStringList k;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            k << w->model()->index(r, 0).data(frmNotes::KeyRole).toString();
        return k;
    }
    static QStringList titles(frmNotes* w) {
        QStringList k;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            k << w->model()->index(r, 0).data().toString();
        return k;
    }
    // A click on row r of the list in front.
    static void clickRow(frmNotes* w, int r, bool twice = false) {
        auto* view = qobject_cast<QAbstractItemView*>(w->currentView());
        // visualRect takes an index of the view's own model and answers in viewport coordinates,
        // so the clicks go to the viewport and not to the view itself.
        const QPoint at = view->visualRect(w->model()->index(r, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // As the system sends it: the second press comes as a double click.
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        processEvents();
    }
    // Opens the item's menu from the menu bar and clicks the item, by mouse.
    static void choose(frmNotes* w, const char* item) {
        // A failed ASSERT returns from this helper and not from the test, which runs on. The item
        // must sit directly in a menu of the bar, because submenus are not searched.
        QAction* a = w->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        QMenuBar* bar = w->menuBar();
        for (QAction* title : bar->actions()) {
            QMenu* m = title->menu();
            if (!m || !m->actions().contains(a)) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            processEvents();
            ASSERT_TRUE(m->isVisible()) << item;
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
            processEvents();
            return;
        }
        ADD_FAILURE() << "no menu holds " << item;
    }
};

} // namespace

TEST_F(NotesWindow, CaptionMenusAndFilterEntries) {
    frmNotes* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- DESKSLIPS");
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Kestrelday", "Options", "Notes", "Help"}));
    auto* view = w->findChild<QComboBox*>("cmbView");
    QStringList entries;
    for (int i = 0; i < view->count(); ++i)
        entries << view->itemText(i);
    EXPECT_EQ(entries, (QStringList{"All Notes", "Blue Notes", "Green Notes", "Pink Notes",
                                    "White Notes", "Yellow Notes"}));
    EXPECT_EQ(view->currentText(), "All Notes");
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), "Deskslip Title");
    EXPECT_TRUE(w->findChild<QAction*>("mnuSavePrefs")->isChecked());
    EXPECT_FALSE(w->findChild<QAction*>("mnuDeleteNote")->icon().isNull());
    EXPECT_EQ(w->findChild<QAction*>("mnuUseSchPrefs")->text(),
              "   Use Colors && Stationery from Schedule && Tasks");
    EXPECT_EQ(w->findChild<QAction*>("Toolbar2(1)")->toolTip(), "Close Notes window");
    // The global menu's entries reach the program's windows.
    choose(w, "mnuGlNewDeskslip");
    EXPECT_EQ(openNotes().size(), 1);
    w->close();
}

TEST_F(NotesWindow, TheFilterListsOneColourWithTheWholeFilesNumbers) {
    store({MakeNote(1, "Blue one"), MakeNote(3, "Pink one\r\nmore"), MakeNote(3, ""),
           MakeNote(5, "\r\nYellow")});
    frmNotes* w = open();
    EXPECT_EQ(keys(w), (QStringList{"r1", "r2", "r3", "r4"}));
    // A title is the text up to the first line break, so an empty note and one that begins with CR
    // LF both list as an empty title.
    EXPECT_EQ(titles(w), (QStringList{"Blue one", "Pink one", "", ""}));

    auto* view = w->findChild<QComboBox*>("cmbView");
    view->setFocus();
    // From All Notes three steps down pass Blue and Green to reach Pink. The two rows keep r2 and
    // r3, their numbers in the file; numbered by row they would stand for records 1 and 2.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(view->currentText(), "Pink Notes");
    EXPECT_EQ(keys(w), (QStringList{"r2", "r3"}));
    // Typed letters choose nothing.
    QTest::keyClicks(view, "Yb");
    EXPECT_EQ(view->currentText(), "Pink Notes");
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_TRUE(keys(w).isEmpty()); // White Notes
    w->close();
}

TEST_F(NotesWindow, ADoubleClickOrViewOpensTheNoteAndNewOpensAnother) {
    store({MakeNote(2, "first"), MakeNote(4, "second")});
    frmNotes* w = open();
    clickRow(w, 1, /*twice=*/true);
    ASSERT_EQ(openNotes().size(), 1);
    EXPECT_EQ(openNotes()[0]->recordNumber(), 2);
    // Opening it again brings the same window up.
    ClickToolButton(w, "Toolbar1(2)");
    EXPECT_EQ(openNotes().size(), 1);
    // Both new notes have record number 0 and each still gets its own window, so the rule that an
    // open note is raised again must not apply to 0.
    ClickToolButton(w, "Toolbar1(1)");
    ClickToolButton(w, "Toolbar1(1)");
    ASSERT_EQ(openNotes().size(), 3);
    EXPECT_EQ(openNotes()[1]->recordNumber(), 0);
    w->close();
}

// Without a mouse: the arrow keys choose a note in either view and Return
// opens it.
TEST_F(NotesWindow, ReturnOpensTheNoteChosenWithTheKeys) {
    store({MakeNote(2, "first"), MakeNote(4, "second")});
    frmNotes* w = open();
    for (const bool large : {false, true}) {
        if (large) choose(w, "mnuLargeIcons");
        auto* view = qobject_cast<QAbstractItemView*>(w->currentView());
        ASSERT_TRUE(view);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        // Large icons run from left to right, so the second note is reached with Right there and
        // with Down in the list.
        QTest::keyClick(view, large ? Qt::Key_Right : Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        processEvents();
        ASSERT_EQ(openNotes().size(), 1) << (large ? "large icons" : "details");
        EXPECT_EQ(openNotes()[0]->recordNumber(), 2);
        // Without this the note would still be open in the next pass, and the count of 1 would
        // prove nothing about the second Return.
        openNotes()[0]->doExitNoSave();
        processEvents();
    }
    w->close();
}

TEST_F(NotesWindow, DeleteAsksAndRenumbersTheListAndTheOpenNotes) {
    store({MakeNote(1, "one"), MakeNote(2, "two"), MakeNote(3, "three"), MakeNote(4, "four"),
           MakeNote(5, "five")});
    frmNote* four = openNote(4);
    frmNotes* w = open();
    clickRow(w, 1);
    rec.messages.answer(false);
    ClickToolButton(w, "Toolbar1(3)");
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(rec.messages.texts(), QStringList{"Are you sure you want to Delete this note?"});

    rec.messages.answer(true);
    ClickToolButton(w, "Toolbar1(3)");
    EXPECT_EQ(count(), 4);
    EXPECT_FALSE(std::filesystem::exists(DeskslipScratchPath(folder())));
    EXPECT_EQ(titles(w), (QStringList{"one", "three", "four", "five"}));
    // Row 1 was record 2, so the records after it move down by one and 4 becomes 3. With the old
    // number the save below would overwrite "five", which is now record 4.
    EXPECT_EQ(four->recordNumber(), 3);

    // The note opened from record 4 saves into its own record, now 3.
    QTest::keyClicks(four->textArea(), " edited");
    saveAndExit(four);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(stored(2).text, "three");
    EXPECT_EQ(stored(3).text, "four edited");
    EXPECT_EQ(stored(4).text, "five");
    w->close();
}

TEST_F(NotesWindow, ANoteWhoseRecordIsDeletedSavesAsNewAndSaysSo) {
    store({MakeNote(1, "one"), MakeNote(3, "doomed"), MakeNote(5, "five")});
    frmNote* doomed = openNote(2);
    frmNotes* w = open();
    clickRow(w, 1);
    rec.messages.answer(true);
    choose(w, "mnuDeleteNote");
    ASSERT_EQ(count(), 2);
    // The window outlives its record: its number drops to 0, which makes the next save an append.
    // Had it kept 2, the save would have replaced "five", which has moved into that place.
    EXPECT_EQ(doomed->recordNumber(), 0);
    saveAndExit(doomed);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(stored(1).text, "one");
    EXPECT_EQ(stored(2).text, "five");
    EXPECT_EQ(stored(3).text, "doomed");
    EXPECT_EQ(stored(3).colour, 3);
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_TRUE(rec.messages.shown[1].text.contains("saved as a new Deskslip"));
    w->close();
}

TEST_F(NotesWindow, DeletingTheOnlyNoteLeavesAnEmptyFileAndList) {
    store({MakeNote(1, "only")});
    frmNotes* w = open();
    // No row is clicked first, so the window must open with a row already chosen for the delete to
    // reach the note.
    rec.messages.answer(true);
    ClickToolButton(w, "Toolbar1(3)");
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(std::filesystem::exists(DeskslipFilePath(folder())));
    EXPECT_TRUE(keys(w).isEmpty());
    // With nothing selected, the question and nothing else.
    rec.messages.answer(true);
    ClickToolButton(w, "Toolbar1(3)");
    ClickToolButton(w, "Toolbar1(2)");
    EXPECT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_TRUE(openNotes().isEmpty());
    w->close();
}

TEST_F(NotesWindow, TheListFollowsTheFileOnActivation) {
    frmNotes* w = open();
    EXPECT_TRUE(keys(w).isEmpty());
    // The file changes while the window is open. The list is read again when the window is
    // activated, which sendEvent brings about directly.
    store({MakeNote(4, "saved elsewhere")});
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_EQ(titles(w), QStringList{"saved elsewhere"});
    w->close();
}

TEST_F(NotesWindow, LargeIconsAndTheLookSwitch) {
    store({MakeNote(1, "a")});
    frmNotes* w = open();
    EXPECT_EQ(w->currentView(), w->detailsView());
    choose(w, "mnuLargeIcons");
    EXPECT_EQ(w->currentView(), w->iconsView());
    EXPECT_EQ(w->iconsView()->viewMode(), QListView::IconMode);
    choose(w, "mnuLargeIcons");
    EXPECT_EQ(w->currentView(), w->detailsView());

    EXPECT_EQ(w->detailsView()->font().family(), "Arial");
    EXPECT_EQ(w->detailsView()->font().pointSize(), 9);
    EXPECT_EQ(LookBackground(w->detailsView()), QColor(Qt::white));

    // The switch borrows the schedule's colours and font, and gives them back.
    ScheduleLookRecord look;
    look.text = {10, 20, 30};
    look.background = {250, 240, 200};
    look.FontName = "Liberation Serif";
    // The file is written with the window already open, so a look read at opening would be out of
    // date by the time the switch is chosen. The checks alternate between the two views because
    // both have to change.
    writeFile(ScheduleLookPath(folder()), look.encode());
    choose(w, "mnuUseSchPrefs");
    EXPECT_EQ(LookBackground(w->detailsView()), QColor(250, 240, 200));
    EXPECT_EQ(LookText(w->iconsView()), QColor(10, 20, 30));
    EXPECT_EQ(w->detailsView()->font().family(), "Liberation Serif");
    choose(w, "mnuUseSchPrefs");
    EXPECT_EQ(LookBackground(w->iconsView()), QColor(Qt::white));
    EXPECT_EQ(w->iconsView()->font().family(), "Arial");
    w->close();
}

TEST_F(NotesWindow, ClosingStoresTheSettingsOnlyWhileTicked) {
    const auto path = NotesSettingsPath(folder());
    frmNotes* w = open();
    w->resize(600, 330);
    choose(w, "mnuUseSchPrefs");
    w->close();
    processEvents();
    std::string bytes = readFile(path);
    // The reads at fixed offsets below need all 10 bytes. 330 pixels are stored as 4950 and 600 as
    // 9000, and the last value is 1 for the ticked schedule look.
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(getLe16(bytes, 4), 330 * 15); // height before width
    EXPECT_EQ(getLe16(bytes, 6), 600 * 15);
    EXPECT_EQ(getLe16(bytes, 8), 1);

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->findChild<QAction*>("mnuUseSchPrefs")->isChecked());
    EXPECT_EQ(w->width(), 600);
    // Unticking stops this close from writing at all, so neither the other change nor the untick
    // itself is stored. The bytes stay the same and the next window comes up ticked.
    choose(w, "mnuSavePrefs"); // unticked
    choose(w, "mnuUseSchPrefs");
    w->close();
    processEvents();
    EXPECT_EQ(readFile(path), bytes);
    w = open();
    EXPECT_TRUE(w->findChild<QAction*>("mnuSavePrefs")->isChecked());
    w->close();
}

TEST_F(NotesWindow, AStoredPlaceOffEveryScreenComesBack) {
    NotesSettings s;
    s.top = -30000;
    s.left = 30000;
    s.height = -5;
    s.width = 0;
    ASSERT_TRUE(WriteNotesSettings(folder(), s));
    frmNotes* w = open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w->geometry().topLeft()));
    EXPECT_EQ(w->width(), 8550 / 15);
    w->close();
}

TEST_F(NotesWindow, ABadFileListsWhatIsReadableAndIsNotRewritten) {
    // The literal is split because a hex escape takes every hex digit after it: unsplit, it would
    // swallow the b and e of "bell". The length is 3 + 1 + 3 + 1 + 4 = 12.
    DeskslipRecord odd = MakeNote(9, std::string("tab\tand\x02"
                                                 "bell",
                                                 12));
    odd.width = -4;
    // Two whole records are followed by 11 bytes that do not make up another. The tail gets no row
    // and must not hide the rows before it.
    writeFile(DeskslipFilePath(folder()),
              MakeNote(0, "zero").encode() + odd.encode() + "a torn tail");
    const std::string before = readFile(DeskslipFilePath(folder()));
    frmNotes* w = open();
    EXPECT_EQ(keys(w), (QStringList{"r1", "r2"}));
    // The control byte becomes a space in the title but the tab stays. Colour 9 matches no entry
    // of the filter, yet its row must still have a picture.
    EXPECT_EQ(titles(w), (QStringList{"zero", "tab\tand bell"}));
    EXPECT_FALSE(w->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    clickRow(w, 1, /*twice=*/true);
    ASSERT_EQ(openNotes().size(), 1);
    EXPECT_GE(openNotes()[0]->width(), 1440 / 15);
    openNotes()[0]->close();
    processEvents();
    EXPECT_EQ(readFile(DeskslipFilePath(folder())), before);
    w->close();
}

TEST_F(NotesWindow, AnUnreadableFileIsReportedOnceAndNothingIsWritten) {
    store({MakeNote(1, "one")});
    class Unreadable final : public PassThroughStorage {
    public:
        Status readAll(const fs::path& p, std::string& out) override {
            // Other files are still read, so the fault falls on the Deskslip file alone. It lasts
            // as long as the object lives, which is to the end of the test.
            if (p.filename() == "vqnotes.vqd") {
                out.clear();
                return Status::Fail("permission denied");
            }
            return PassThroughStorage::readAll(p, out);
        }
    } unreadable;
    frmNotes* w = open();
    QEvent activate(QEvent::WindowActivate);
    // Each activation would read the file again, and the same failure must not bring up a message
    // each time.
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(w, &activate);
    EXPECT_EQ(rec.messages.texts(),
              QStringList{"The Deskslip file could not be read (permission denied)."});
    EXPECT_TRUE(keys(w).isEmpty());
    rec.messages.answer(true);
    // With nothing read there is no row to delete, so even a Yes must leave the stored record
    // alone.
    ClickToolButton(w, "Toolbar1(3)");
    EXPECT_EQ(count(), 1);
    w->close();
}
