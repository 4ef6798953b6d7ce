// The search window: loading, RunSearch by button, Enter and activation, the
// rows and status, sorting by a header, opening every kind of result, and
// bad files, through real clicks and keys.
#include "contacts/frm_index_card.h"
#include "deskslips/frm_note.h"
#include "platform/window_services.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "search/frm_search.h"
#include "search/search_model.h"
#include "search_fixture.h"
#include "shell/windows.h"
#include "support/click_on_activation.h"
#include "support/gui_fixture.h"
#include "support/passthrough_storage.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace kd;
using namespace kd::test;

namespace {

// The fixture drives the window as a user would: open() gets one through the shell, search(),
// release() and activate() send it events, and column() and rowOf() read back what the model
// holds. The three that send events end with processEvents(), so work the window has queued is
// done before a test looks at rows, status or other windows.
class SearchWindow : public GuiTest {
protected:
    // Windows are registered before the first OpenSearch, and the fixture files are written before
    // a window loads: a month file made after that is not among the files it searches.
    SearchWindow() {
        RegisterWindows(shell());
        WriteSearchFixture(folder());
    }
    // Search windows are opened per request, so several can be open together. The loop keeps the
    // last one listed; a test that opens a second beside the first relies on the newest coming
    // last. Null means that none is open.
    frmSearch* open(int area) {
        shell().OpenSearch(area);
        processEvents();
        frmSearch* found = nullptr;
        for (QWidget* w : shell().windows().openPerRequest())
            if (auto* s = qobject_cast<frmSearch*>(w)) found = s;
        return found;
    }
    // Key presses carrying the text, one character each.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            // toLatin1() gives zero for a character beyond Latin-1, such as U+0101, so anything
            // that is not ASCII goes as an unknown key whose event text carries the character
            // itself.
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types the text into Text1 and presses Enter there.
    static void search(frmSearch* w, const QString& text) {
        w->textBox()->clear();
        type(w->textBox(), text);
        QTest::keyClick(w->textBox(), Qt::Key_Return);
        processEvents();
    }
    static QStringList column(frmSearch* w, int c) {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->index(r, c).data().toString();
        return out;
    }
    // Gives the first row of that kind, or -1 for none. The kind is compared whole, with the
    // leading space the window puts before it: " Contact", not "Contact".
    static int rowOf(frmSearch* w, const QString& kind) { return column(w, 0).indexOf(kind); }
    // A press and release of the button over row r, as the mouse gives them.
    static void release(frmSearch* w, int r, Qt::MouseButton b = Qt::LeftButton) {
        QTreeView* v = w->list();
        // visualRect() is in viewport coordinates, so a row scrolled out of sight would put the
        // point outside the viewport and the click would miss it.
        v->scrollTo(w->model()->index(r, 0));
        const QPoint at = v->visualRect(w->model()->index(r, 1)).center();
        QTest::mousePress(v->viewport(), b, {}, at);
        QTest::mouseRelease(v->viewport(), b, {}, at);
        processEvents();
    }
    static void activate(frmSearch* w) {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
        processEvents();
    }
};

TEST_F(SearchWindow, LoadsWithTheAreaOfSearchArea) {
    // Areas count from 1 and box items from 0, so area 5 selects index 4. Area 0 has no item of
    // its own and selects the first, as area 1 does.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {6, 5}};
    for (auto [area, index] : cases) {
        frmSearch* w = open(area);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->areaBox()->currentIndex(), index) << area;
        w->close();
        processEvents();
    }
    frmSearch* w = open(1);
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- Search");
    QStringList items;
    for (int i = 0; i < w->areaBox()->count(); ++i) {
        items << w->areaBox()->itemText(i);
        EXPECT_FALSE(w->areaBox()->itemIcon(i).isNull());
    }
    EXPECT_EQ(items,
              (QStringList{"    All Areas    ", "    Scheduled Items    ", "    To Do Items    ",
                           "    Daily Notes    ", "    Contacts    ", "    Deskslips    "}));
    EXPECT_EQ(w->message()->text().toStdString(), "Searched: 0   Found: 0    ");
    EXPECT_EQ(w->findNow()->text(), "&Find Now");
    QStringList heads;
    for (int c = 0; c < 4; ++c)
        heads << w->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(heads, (QStringList{"Item Type", "Description", "recNum", "filename"}));
    EXPECT_TRUE(w->list()->isColumnHidden(2));
    EXPECT_TRUE(w->list()->isColumnHidden(3));
    // Typed characters do not choose an area.
    QTest::keyClicks(w->areaBox(), "cd");
    EXPECT_EQ(w->areaBox()->currentIndex(), 0);
}

TEST_F(SearchWindow, AllAreasByEnterGivesEveryKindSortedByItemType) {
    frmSearch* w = open(1);
    search(w, "  smith ");
    // The engine delivers To-Do items first and Deskslips last; the window sorts by item type.
    // Rows of one type keep the engine's order, so "Write to Smith" stays before "smith: invoice".
    EXPECT_EQ(column(w, 0), (QStringList{" Contact", " Daily Note", " Deskslip", " Scheduled Item",
                                         " Scheduled Item", " To Do Item", " To Do Item"}));
    EXPECT_EQ(column(w, 1),
              (QStringList{"Ann Smith", "01-05-2001 - Met SMITH at noon", "Ring Smith",
                           "01-05-2001 / 9:00:00 AM   - Call Smith",
                           "EVERYMON / 8:00:00 AM   - Smith's standup Meeting",
                           "01-05-2001 - Write to Smith", "01-05-2001 - smith: invoice"}));
    // Record numbers count from 1 within a file. Both scheduled items are 1, being the first
    // records of two files; both To-Do items are 1, being entries of the same record.
    EXPECT_EQ(column(w, 2), (QStringList{"1", "1", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(column(w, 3)[1], "01-05-2001");
    EXPECT_EQ(column(w, 3)[3],
              QString::fromStdString((folder() / "data" / "dsch012001.vqd").string()));
    // 59 is 12 for To-Do entries, 10 for the schedule, 34 for contacts, 1 for the note and 2 for
    // Deskslips. The contact file's cut-off record adds nothing to the count but earns the remark
    // in brackets.
    EXPECT_EQ(w->message()->text().toStdString(),
              "Searched: 59 Fields & Items, Found : 7   (1 file ends in a partial record)");
    EXPECT_EQ(w->searched(), 59);
    EXPECT_EQ(state().ContactFilePath, folder() / "data" / "addr.vqd");
    for (int r = 0; r < w->model()->rowCount(); ++r)
        EXPECT_FALSE(w->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(SearchWindow, FindNowClickedSearchesTheChosenArea) {
    frmSearch* w = open(1);
    QTest::keyClicks(w->textBox(), "SMITH");
    // Down four times: "Contacts".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w->areaBox(), Qt::Key_Down);
    QTest::mouseClick(w->findNow(), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(column(w, 1), QStringList{"Ann Smith"});
    EXPECT_EQ(w->message()->text().toStdString(),
              "Searched: 34 Fields & Items, Found : 1   (1 file ends in a partial record)");
    // A widget has focus only while its window is active, so where the platform has not activated
    // the window the second half lets the check pass.
    EXPECT_TRUE(w->textBox()->hasFocus() || !w->isActiveWindow());
}

TEST_F(SearchWindow, AnEmptyTextLeavesListAndStatusAsTheyAre) {
    frmSearch* w = open(1);
    search(w, "smith");
    search(w, "    ");
    EXPECT_EQ(w->model()->rowCount(), 7);
    EXPECT_EQ(w->message()->text().toStdString(),
              "Searched: 59 Fields & Items, Found : 7   (1 file ends in a partial record)");
    // The blank search does reset the counters, while the status text and the rows stay from the
    // search before. The counters and the status can therefore differ.
    EXPECT_EQ(w->searched(), 0);
    EXPECT_EQ(w->found(), 0);
}

TEST_F(SearchWindow, AHeaderClickSortsByItsColumnAscendingAndASecondKeepsIt) {
    frmSearch* w = open(1);
    search(w, "smith");
    QHeaderView* h = w->list()->header();
    // Ten pixels into the section keeps the press off its edge, where a header starts a resize
    // instead of a sort.
    const QPoint at(h->sectionViewportPosition(1) + 10, h->height() / 2);
    QStringList sorted = column(w, 1);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // A QHeaderView by itself turns the order round at a second click on the same section; here
    // both clicks must leave it ascending.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        processEvents();
        EXPECT_EQ(column(w, 1), sorted) << click;
        EXPECT_EQ(h->sortIndicatorSection(), 1);
        EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    // The next search keeps the column.
    search(w, "smith");
    EXPECT_EQ(column(w, 1), sorted);
}

TEST_F(SearchWindow, OpensAScheduledItemInTheEditor) {
    frmSearch* w = open(1);
    search(w, "smith");
    release(w, rowOf(w, " Scheduled Item"));
    auto* editor = shell().windows().existingAs<frmAddToDoItem>(win::ItemEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->descriptionText(), "Call Smith\nabout the roof");
}

TEST_F(SearchWindow, OpensToDoAndNoteRowsOnTheirDateByEitherButton) {
    for (auto [kind, button] :
         {std::pair{" To Do Item", Qt::LeftButton}, std::pair{" Daily Note", Qt::RightButton}}) {
        // A date other than the fixture's, set anew in each round: otherwise the second round
        // would start with the date the first one left, and the check after the click would prove
        // nothing.
        state().SelectedDate = "12-21-2026";
        frmSearch* w = open(1);
        search(w, "smith");
        release(w, rowOf(w, kind), button);
        EXPECT_EQ(state().SelectedDate, "01-05-2001") << kind;
        auto* day = shell().windows().existingAs<frmToDo>(win::Schedule);
        ASSERT_NE(day, nullptr) << kind;
        EXPECT_TRUE(day->isVisible());
        EXPECT_EQ(day->loadedDate(), "01-05-2001");
        w->close();
        day->close();
        processEvents();
    }
}

TEST_F(SearchWindow, OpensAContactOnTheIndexCard) {
    frmSearch* w = open(5);
    search(w, "smith");
    release(w, rowOf(w, " Contact"), Qt::RightButton);
    auto* card = shell().windows().existingAs<frmIndexCard>(win::IndexCard);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->recordNumber(), 1);
}

TEST_F(SearchWindow, OpensADeskslipInANoteWindow) {
    frmSearch* w = open(6);
    search(w, "smith");
    release(w, rowOf(w, " Deskslip"));
    frmNote* note = nullptr;
    for (QWidget* x : shell().windows().openPerRequest())
        if (auto* n = qobject_cast<frmNote*>(x)) note = n;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->recordNumber(), 2);
}

TEST_F(SearchWindow, ARowWhoseRecordMovedSinceOpensNothingAndTheListIsRenewed) {
    frmSearch* w = open(2);
    search(w, "smith");
    // Record 1 goes: "Dentist" is record 1 now, and the row would open it.
    const auto month = folder() / "data" / "dsch012001.vqd";
    ASSERT_EQ(DeleteItemRecord(folder(), 1, month), DeleteResult::Deleted);
    const int row = column(w, 1).indexOf("01-05-2001 / 9:00:00 AM   - Call Smith");
    ASSERT_GE(row, 0);
    release(w, row);
    // Record 1 still exists after the deletion, so its number alone cannot show the change; what
    // the record holds has to be compared with the row.
    EXPECT_EQ(shell().windows().existing(win::ItemEditor), nullptr);
    ASSERT_EQ(rec.messages.texts().size(), 1);
    EXPECT_TRUE(rec.messages.texts()[0].startsWith("This item has changed since the search."));
    EXPECT_EQ(column(w, 1), QStringList{"EVERYMON / 8:00:00 AM   - Smith's standup Meeting"});
}

TEST_F(SearchWindow, AReleaseBelowTheRowsOpensNothing) {
    frmSearch* w = open(6);
    search(w, "smith");
    QTreeView* v = w->list();
    const QPoint below(20, v->viewport()->height() - 3);
    ASSERT_FALSE(v->indexAt(below).isValid());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, below);
    processEvents();
    for (QWidget* x : shell().windows().openPerRequest())
        EXPECT_EQ(qobject_cast<frmNote*>(x), nullptr);
}

TEST_F(SearchWindow, ActivationRepeatsTheSearchButFilesMadeLaterStayOut) {
    frmSearch* w = open(1);
    search(w, "smith");
    writeFile(
        folder() / "data" / "dsch022001.vqd",
        MakeItem({.tag = "02-01-2001", .time = "9:00:00 AM", .text = "Smith again"}).encode());
    DeskslipRecord slip;
    slip.text = "Smith once more";
    ASSERT_TRUE(AppendDeskslip(folder(), slip));
    activate(w);
    // The Deskslip file is read anew; the month file was not there at load.
    EXPECT_EQ(w->model()->rowCount(), 8);
    EXPECT_EQ(column(w, 1).count("Smith once more"), 1);
    // The first window is still open. The new one takes its file list now: seven fixture rows, the
    // new Deskslip and the new month's item make nine.
    frmSearch* later = open(1);
    search(later, "smith");
    EXPECT_EQ(later->model()->rowCount(), 9);
}

// Whole-file reads of one path fail.
class UnreadablePath final : public PassThroughStorage {
public:
    explicit UnreadablePath(fs::path p) : bad_(std::move(p)) {}
    // Two fs::path values are equal when they are spelled alike, so the bad path has to be built
    // as the program builds it. Reads of other paths go on to the base class.
    Status readAll(const fs::path& p, std::string& out) override {
        if (p == bad_) return Status::Fail("no permission");
        return PassThroughStorage::readAll(p, out);
    }

private:
    fs::path bad_;
};

TEST_F(SearchWindow, AnUnreadableFileIsToldOnceAndNamedInTheStatus) {
    // The object is handed to nobody: being alive is what makes the reads fail, so it is made
    // before the window opens and lasts until the test ends.
    UnreadablePath broken(folder() / "data" / "dnote012001.vqd");
    frmSearch* w = open(1);
    search(w, "smith");
    search(w, "smith");
    activate(w);
    // One box, naming the note file and the contact file's partial record.
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains("dnote012001.vqd"));
    EXPECT_TRUE(rec.messages.shown[0].text.contains("addr.vqd"));
    EXPECT_EQ(w->model()->rowCount(), 6);
    // The note could not be read, so its one count and its one row are missing: 58 of 59, 6 of 7.
    EXPECT_EQ(w->message()->text().toStdString(),
              "Searched: 58 Fields & Items, Found : 6   (1 file could not be "
              "read, 1 file ends in a partial record)");
}

TEST_F(SearchWindow, ACharacterTheCodePageLacksFindsNothingButCounts) {
    frmSearch* w = open(1);
    // The bytes are U+0101, an a with a macron, which Windows-1252 does not have. The whole text
    // then matches nothing; dropping the character and searching for the rest would find the seven
    // Smiths.
    search(w, QString::fromUtf8("smith \xC4\x81"));
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_EQ(w->message()->text().toStdString(),
              "Searched: 59 Fields & Items, Found : 0   (1 file ends in a partial record)");
    // And an accented letter the code page has finds either case.
    writeFile(folder() / "data" / "vqnotes.vqd", SlipRec("\xC9"
                                                         "cole"));
    // The file holds the capital as the single byte C9; the typed small letter is U+00E9. The
    // match needs the text turned into code page bytes and folded, and the row turned back into
    // Unicode.
    search(w, QString::fromUtf8("\xC3\xA9"
                                "COLE"));
    EXPECT_EQ(column(w, 1), QStringList{QString::fromUtf8("\xC3\x89"
                                                          "cole")});
}

TEST_F(SearchWindow, TenThousandRowsArriveInOneReset) {
    std::string tasks;
    // 1667 records of six entries give 10002 rows. The file is written before open(), or the
    // window would not have it in its list.
    for (int i = 0; i < 1667; ++i)
        tasks += TaskRec("03-01-2001", {"hit", "hit", "hit", "hit", "hit", "hit"});
    writeFile(folder() / "data" / "dtask032001.vqd", tasks);
    frmSearch* w = open(3);
    QSignalSpy resets(w->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(w->model(), &QAbstractItemModel::rowsInserted);
    search(w, "hit");
    EXPECT_EQ(w->found(), 10002);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    // The same rows again change nothing.
    search(w, "hit");
    // Still one: a result equal to the rows shown does not reset the model, which in Qt would cost
    // the view its selection and current row.
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(SearchWindow, ResizingFollowsTheOuterSize) {
    frmSearch* w = open(1);
    const auto px = [w](int t) { return TwipsToPixels(t, w); };
    // resize() sets the size without the frame, while the layout goes by the outer size; hence W
    // and H are read back and may be larger than asked.
    w->resize(px(9000), px(7500));
    processEvents();
    const int W = w->outerSizeTwips().width(), H = w->outerSizeTwips().height();
    EXPECT_GE(W, 9000);
    EXPECT_GE(H, 7500);
    EXPECT_NEAR(w->list()->width(), px(W - 335), 1);
    EXPECT_NEAR(w->list()->height(), px(H - 3300), 1);
    EXPECT_NEAR(w->list()->header()->sectionSize(1), px(W - 335 - 2000 + 200), 2);
    EXPECT_NEAR(w->textBox()->width(), px(W - 2435), 1);
    // Below the list there is still the status bar.
    EXPECT_LE(w->list()->geometry().bottom(), w->centralWidget()->height());
    EXPECT_EQ(w->textBox()->width(), w->areaBox()->width());
}

} // namespace

namespace {

std::vector<frmNote*> openNotes(Shell& shell) {
    std::vector<frmNote*> out;
    for (QWidget* x : shell.windows().openPerRequest())
        if (auto* n = qobject_cast<frmNote*>(x)) out.push_back(n);
    return out;
}

// A click that activates the window acts on the row drawn under the press:
// the activation's search may have rebuilt the rows first.
TEST_F(SearchWindow, AClickOpensOnlyTheRowDrawnUnderThePointer) {
    DeskslipRecord slip;
    for (const char* text : {"Garden ideas", "More garden"}) {
        // These land behind the fixture's two Deskslips, as records 3 and 4.
        slip.text = text;
        ASSERT_TRUE(AppendDeskslip(folder(), slip));
    }
    frmSearch* w = open(6);
    search(w, "garden");
    ASSERT_EQ(column(w, 1), (QStringList{"Garden ideas", "More garden"}));
    QTreeView* v = w->list();
    const QPoint at = v->visualRect(w->model()->index(0, 1)).center();

    // "Garden ideas" goes while another window is in front.
    ASSERT_TRUE(DeleteDeskslip(folder(), 3));
    ClickOnActivation click(w, v->viewport(), at);
    // Activation repeats the search and leaves "More garden" in row 0, right where the press fell.
    // Opening it would give the user a slip that was not shown there when the button went down.
    activate(w);
    ASSERT_EQ(column(w, 1), QStringList{"More garden"});
    EXPECT_TRUE(openNotes(shell()).empty()) << "the row pressed was not drawn yet";

    // Once drawn, the same place opens what is shown there.
    v->viewport()->repaint();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    processEvents();
    ASSERT_EQ(openNotes(shell()).size(), 1u);
    // "More garden" was record 4 and moved up to 3 when "Garden ideas" was deleted.
    EXPECT_EQ(openNotes(shell())[0]->recordNumber(), 3);
    openNotes(shell())[0]->close();
    processEvents();

    // Pressed on a row and let go below the rows: nothing.
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {},
                        QPoint(at.x(), v->viewport()->height() - 3));
    processEvents();
    EXPECT_TRUE(openNotes(shell()).empty());
}

// The window without a mouse: Return on a result opens it, Escape and the
// Close button close the window.
TEST_F(SearchWindow, ReturnOpensAResultAndEscapeOrCloseCloseTheWindow) {
    frmSearch* w = open(1);
    search(w, "smith");
    QTreeView* v = w->list();
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Home);
    const int contact = rowOf(w, " Contact");
    ASSERT_GE(contact, 0);
    while (v->currentIndex().row() < contact)
        QTest::keyClick(v, Qt::Key_Down);
    const int rows = w->model()->rowCount();
    QTest::keyClick(v, Qt::Key_Return);
    processEvents();
    auto* card = shell().windows().existingAs<frmIndexCard>(win::IndexCard);
    ASSERT_NE(card, nullptr) << "Return opens the row, it does not search again";
    EXPECT_EQ(card->recordNumber(), 1);
    EXPECT_EQ(w->model()->rowCount(), rows);
    card->closeDiscarding();
    processEvents();

    // A QPointer turns null when its object is deleted, so the check asks for more than a hidden
    // window.
    QPointer<frmSearch> first = w;
    QTest::keyClick(w->textBox(), Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(first.isNull()) << "Escape closes the search";

    QPointer<frmSearch> second = open(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->closeButton()->text(), "&Close");
    second->closeButton()->setFocus();
    QTest::keyClick(second->closeButton(), Qt::Key_Space);
    processEvents();
    EXPECT_TRUE(second.isNull()) << "the Close button closes it";
}

} // namespace
