// The Appointment Calendar window: what it shows, its controls through real
// mouse and key events, its settings file and the files it reads.
#include "calendar_fixture.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "shell/option_bar.h"
#include "store/tasks_notes.h"
#include "support/passthrough_storage.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

#include <map>

using namespace kd;
using kd::test::MakeItem;
using kd::test::processEvents;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Counts reads by bare file name. The tests only declare it and don't pass it on: while the object
// lives, the program's file access runs through it, so it is declared at the point from which
// reads should count.
class CountingStorage final : public test::PassThroughStorage {
public:
    std::map<std::string, int> reads;
    Status readAll(const fs::path& p, std::string& out) override {
        // Counted before the call, so a read that fails counts as well.
        ++reads[p.filename().string()];
        return PassThroughStorage::readAll(p, out);
    }
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        ++reads[p.filename().string()];
        return PassThroughStorage::readAt(p, o, l, out);
    }
};

// Settings bytes as the file holds them: each number as two bytes, low byte first. 450 is 0x01C2
// and becomes C2 01; -5 keeps its lower 16 bits and becomes FB FF.
std::string slotBytes(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) {
        s += static_cast<char>(x & 0xFF);
        s += static_cast<char>((x >> 8) & 0xFF);
    }
    return s;
}

using CalendarWindow = test::CalendarFrame;

TEST_F(CalendarWindow, OpensOnTodaysMonthWithItsBarsMenusAndCells) {
    fillMonth();
    frmAppointments* w = open();
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- APPOINTMENT CALENDAR");
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "March 1999");
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label1(%1)").arg(i))->text(), days[i]);
    EXPECT_EQ(state().CurrentMonthFile, month());

    // The cells: captions, keys as tool tips, the font and the colours.
    QLabel* first = cell(w, 1);
    // A one-digit day is padded with a blank, and two line ends follow it.
    EXPECT_EQ(first->text(), " 1\n\n");
    EXPECT_EQ(first->toolTip(), "03-01-1999");
    EXPECT_EQ(first->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(first->font().pointSizeF(), 15.75);
    EXPECT_TRUE(first->font().bold());
    EXPECT_EQ(first->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(cell(w, 31)->toolTip(), "03-31-1999");
    // March 1999 fills cells 1 to 31. Cell 0 is the Sunday before it, and the others lie after it,
    // 41 being the last of the grid.
    for (int c : {0, 32, 36, 41}) {
        EXPECT_TRUE(cell(w, c)->text().isEmpty()) << c;
        EXPECT_TRUE(cell(w, c)->toolTip().isEmpty()) << c;
        EXPECT_EQ(colour(w, c), w->colourOf(CellColour::Face)) << c;
    }
    EXPECT_EQ(colour(w, 2), QColor(Qt::white));
    EXPECT_EQ(colour(w, 10), QColor(255, 255, 192)) << "today";
    // Day 5 has two items and is listed once; the EVERYDAY item colours nothing.
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 22, 26})) << "dated items only";
    // Starts at 1 and compares with cell 0, a blank one: dates and blanks have the same pointer
    // shape.
    for (int c = 1; c < 42; ++c)
        EXPECT_EQ(cell(w, c)->cursor().shape(), cell(w, 0)->cursor().shape());

    // The bands: Auto Highlight, the filter, Quick Scan, Close; the months and the year.
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"Toolbar1(1)", "Auto Highlight ", "Highlight/Unhighlight dates with scheduled items"},
        {"Toolbar3(1)", "Quick Scan ", "Show/Hide the quickscan window"},
        {"Toolbar4(1)", "Close ", "Close Appointment Calendar window"},
    };
    for (const Button& b : buttons) {
        auto* a = child<QAction>(w, b.name);
        EXPECT_EQ(a->text(), b.caption);
        EXPECT_EQ(a->toolTip(), b.tip);
        EXPECT_FALSE(a->icon().isNull()) << b.name;
    }
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int pressed = 0;
    for (int m = 1; m <= 12; ++m) {
        auto* a = child<QAction>(w, QStringLiteral("Toolbar2(%1)").arg(m));
        EXPECT_EQ(a->text(), months[m - 1]);
        EXPECT_EQ(a->toolTip().toStdString(), MonthName(m));
        // isChecked() adds 1 for a pressed button, so the sum shows that exactly one is down; the
        // check after it says which.
        pressed += a->isChecked();
    }
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(child<QAction>(w, "Toolbar2(3)")->isChecked());
    auto* years = child<QComboBox>(w, "cmbYear");
    ASSERT_EQ(years->count(), 2099 - 1995 + 1);
    EXPECT_EQ(years->itemText(0), "1995");
    EXPECT_EQ(years->itemText(years->count() - 1), "2099");
    EXPECT_EQ(years->currentText(), "1999");

    auto* filter = child<QComboBox>(w, "cmbCategory");
    EXPECT_EQ(filter->currentText(), "_All dates with items");
    // Two special entries and 20 categories, which take rows 2 to 21.
    ASSERT_EQ(filter->count(), 22);
    EXPECT_EQ(filter->itemText(0), "_All dates with items");
    EXPECT_EQ(filter->itemText(1), "_Contains ?");
    EXPECT_EQ(filter->itemText(2), "Anniversary");
    EXPECT_EQ(filter->itemText(21), "Work Schedule");

    // The menus, each of the window's own items with its picture.
    QMenuBar* bar = w->menuBar();
    QStringList titles;
    for (QAction* m : bar->actions())
        titles << m->text();
    EXPECT_EQ(titles, (QStringList{"&Kestrelday", "&Options", "&Calendar", "&Help"}));
    EXPECT_EQ(bar->actions()[0]->menu()->objectName(), "mnuVQ");
    struct Entry {
        const char* name;
        const char* caption;
        bool picture;
    } entries[] = {
        {"mnuSavePrefs", "   Save preferences on exit", false},
        {"mnuCloseCalendar", "   Close Calendar widow", true},
        {"mnuNewItem", "Add a NEW Schedule Item", false},
        {"mnuClearHighlights", "   Clear Highlights", true},
        {"mnuQuickScan", "   Quick Scan dates", false},
        {"mnuAutoHighlight", "   Auto Highlight", false},
        {"mnuPrint", "   Print Calendar", true},
        {"mnuvHelp", "   Help using Kestrelday", true},
        {"mnuWeb", "   Kestrelday Help on the Web", true},
        {"mnuAbout", "   About Kestrelday 4.0", false},
        {"mnuGlViewCalendar", "   View Calendar", true},
    };
    for (const Entry& e : entries) {
        auto* a = child<QAction>(w, e.name);
        EXPECT_EQ(a->text(), e.caption);
        // Compared both ways: an entry fails for a missing picture and also for one it should not
        // have.
        EXPECT_EQ(!a->icon().isNull(), e.picture) << e.name;
    }
    EXPECT_EQ(child<QMenu>(w, "mnuNew")->title(), "   NEW");
    EXPECT_FALSE(child<QMenu>(w, "mnuNew")->menuAction()->icon().isNull());
    EXPECT_TRUE(child<QAction>(w, "mnuSavePrefs")->isChecked());
    EXPECT_TRUE(child<QLabel>(w, "sbTime"));
}

TEST_F(CalendarWindow, MonthButtonsAndTheYearBoxChooseTheMonth) {
    frmAppointments* w = open();
    clickTool(w, "Toolbar2(2)");
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "February 1999");
    // February 1999 also begins on a Monday, so its 28 days end at cell 28 and cell 29 is blank.
    EXPECT_EQ(cell(w, 28)->toolTip(), "02-28-1999");
    EXPECT_TRUE(cell(w, 29)->toolTip().isEmpty());
    EXPECT_FALSE(child<QAction>(w, "Toolbar2(3)")->isChecked());

    auto* years = child<QComboBox>(w, "cmbYear");
    chooseEntry(years, "2000");
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "February 2000");
    // The 1st is in cell 2, so day 29 is in cell 30 (2 + 28).
    EXPECT_EQ(cell(w, 30)->toolTip(), "02-29-2000") << "a leap year begins on a Tuesday";
    EXPECT_EQ(state().CurrentMonthFile, MonthFilePath(folder(), "02-15-2000"));

    chooseEntry(years, "2099");
    clickTool(w, "Toolbar2(12)");
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "December 2099");
    int pressed = 0;
    for (int m = 1; m <= 12; ++m)
        pressed += child<QAction>(w, QStringLiteral("Toolbar2(%1)").arg(m))->isChecked();
    EXPECT_EQ(pressed, 1);

    // Keys typed into the year box are dropped.
    years->setFocus();
    // 1996 is in the list, so a box that searched by typed keys would jump to it and change the
    // month shown.
    QTest::keyClicks(years, "1996");
    processEvents();
    EXPECT_EQ(years->currentText(), "2099");
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "December 2099");
}

TEST_F(CalendarWindow, AClickOnADateOpensTheScheduleWindowOnIt) {
    fillMonth();
    frmAppointments* w = open();
    QTest::mouseClick(cell(w, 0), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(state().SelectedDate, "") << "a blank cell only empties the date";
    // existing() finds a window without creating it, which makes it fit to prove that none was
    // opened.
    EXPECT_FALSE(shell().windows().existing(win::Schedule));

    QTest::mouseClick(cell(w, 15), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(state().SelectedDate, "03-15-1999");
    auto* day = shell().windows().existingAs<frmToDo>(win::Schedule);
    ASSERT_TRUE(day);
    EXPECT_TRUE(QTest::qWaitForWindowActive(day));
    processEvents();
    EXPECT_EQ(child<QLabel>(day, "Label1")->text(), "Monday, March 15, 1999");

    // "Add a NEW Schedule Item" starts an item for today, whatever month is shown.
    comeBack(w);
    // July is shown first, so that a new item dated from the month on view would not pass for one
    // dated today.
    clickTool(w, "Toolbar2(7)");
    choose(w, "mnuNewItem");
    EXPECT_EQ(state().SelectedDate, "03-10-1999");
    frmAddToDoItem* editor = nullptr;
    // The editor may come up later than one pass of the event queue, so it is looked up anew until
    // it is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        editor = shell().windows().existingAs<frmAddToDoItem>(win::ItemEditor);
        return editor && editor->isVisible();
    }));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dateText(), "03-10-1999");
}

TEST_F(CalendarWindow, TheScheduleWindowsCalendarButtonOpensIt) {
    auto* day = qobject_cast<frmToDo*>(shell().windows().show(win::Schedule));
    ASSERT_TRUE(QTest::qWaitForWindowActive(day));
    processEvents();
    // No step here saves the note, so finding it with LoadDayNote() at the end shows that it was
    // stored by the time the calendar is up.
    QTest::keyClicks(child<QWidget>(day, "txtNote"), "Written first");
    clickTool(day, "Toolbar7(1)");
    auto* w = shell().windows().existingAs<frmAppointments>(win::Calendar);
    ASSERT_TRUE(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(LoadDayNote(folder(), "03-10-1999"), "Written first");
}

// The tool bar's calendar button, the tray menu's entry and the global menu
// of another window all bring up the one calendar.
TEST_F(CalendarWindow, TheToolBarTrayAndGlobalMenuOpenIt) {
    auto* bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    ASSERT_TRUE(bar);
    bar->show();
    QTest::mouseClick(bar->button(8), Qt::LeftButton);
    auto* w = shell().windows().existingAs<frmAppointments>(win::Calendar);
    ASSERT_TRUE(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    w->close();
    processEvents();

    child<QAction>(bar, "mnuTrayCalendar")->trigger();
    w = shell().windows().existingAs<frmAppointments>(win::Calendar);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Hidden this time, not closed: the object stays, and the pointer comparison below shows that
    // the menu brings back this same window.
    w->hide();

    auto* day = shell().windows().show(win::Schedule);
    ASSERT_TRUE(QTest::qWaitForWindowActive(day));
    child<QAction>(day, "mnuGlViewCalendar")->trigger();
    EXPECT_EQ(shell().windows().existingAs<frmAppointments>(win::Calendar), w);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(CalendarWindow, AutoHighlightButtonAndMenuItemStayInStep) {
    fillMonth();
    frmAppointments* w = open();
    auto* button = child<QAction>(w, "Toolbar1(1)");
    auto* item = child<QAction>(w, "mnuAutoHighlight");
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(item->isChecked());

    clickTool(w, "Toolbar1(1)");
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(highlighted(w).empty());
    EXPECT_EQ(colour(w, 10), QColor(255, 255, 192)) << "today keeps its colour";
    // Off, no filter highlights anything.
    chooseEntry(child<QComboBox>(w, "cmbCategory"), "Meeting");
    EXPECT_TRUE(highlighted(w).empty());

    choose(w, "mnuAutoHighlight");
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(item->isChecked());
    // The filter chosen while highlighting was off takes effect now: days 9 and 22 have the
    // Meeting items.
    EXPECT_EQ(highlighted(w), (std::vector<int>{9, 22}));
}

TEST_F(CalendarWindow, TheFilterTakesTypedKeysOnlyAfterContains) {
    fillMonth();
    frmAppointments* w = open();
    auto* filter = child<QComboBox>(w, "cmbCategory");
    QLineEdit* edit = filter->lineEdit();

    // A category: exact names only; typing changes nothing.
    chooseEntry(filter, "Meeting");
    EXPECT_EQ(highlighted(w), (std::vector<int>{9, 22}));
    edit->setFocus();
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(filter->currentText(), "Meeting");
    EXPECT_EQ(highlighted(w), (std::vector<int>{9, 22}));

    // "_Contains ?": the "?" selected and replaced, the dates following each key.
    chooseEntry(filter, "_Contains ?");
    // The "?" is searched for as it stands, and none of the texts contains one.
    EXPECT_TRUE(highlighted(w).empty());
    edit->setFocus();
    // End and then Shift+Left select the last character alone, the "?", and the B takes its place.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, 'B');
    EXPECT_EQ(filter->currentText(), "_Contains B");
    // Day 5 matches by its second line, "bring the card", day 9 by "Budget" and day 26 by
    // "birthday"; "Team meeting" on the 22nd has no b.
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 26})) << "any letter case, any line";
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "MeeT");
    EXPECT_EQ(filter->currentText(), "_Contains MeeT");
    EXPECT_EQ(highlighted(w), (std::vector<int>{9, 22}));
    QTest::keyClicks(edit, "x");
    EXPECT_TRUE(highlighted(w).empty());

    // Back to "_Contains": the next key brings the space back and is taken.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Six Backspaces took the five letters of "MeeTx" and the blank before them.
    EXPECT_EQ(filter->currentText(), "_Contains");
    QTest::keyClick(edit, 'd');
    EXPECT_EQ(filter->currentText(), "_Contains d");
    // The letter is in "Dentist", "Budget" and "Dentist's", not in "Team meeting".
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 26}));
    // Nothing after the space: every date whose item has a text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(filter->currentText(), "_Contains ");
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 22, 26}));
}

TEST_F(CalendarWindow, TheQuickScanPanelFollowsTheMouse) {
    fillMonth();
    frmAppointments* w = open();
    auto* panel = child<QWidget>(w, "Frame11");
    auto* frame = child<QWidget>(w, "Frame2");
    EXPECT_TRUE(panel->isVisible()) << "the installation has it on";
    // Widths below are in twips, 15 to a pixel at 96 DPI, so the tolerance of 15 is one pixel. For
    // a window 720 pixels wide W is 10800: the frame gets 7350, the panel starts at 7425, and with
    // the panel hidden the frame grows to 10485.
    const int W = twips(w->width());
    EXPECT_NEAR(twips(frame->width()), W - 315 - 3135, 15);
    EXPECT_NEAR(twips(panel->width()), 3135, 15);
    EXPECT_NEAR(twips(panel->x()), W - 240 - 3135, 15);
    EXPECT_EQ(panel->y(), frame->y());

    clickTool(w, "Toolbar3(1)");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(child<QAction>(w, "mnuQuickScan")->isChecked());
    EXPECT_NEAR(twips(frame->width()), W - 315, 15);
    choose(w, "mnuQuickScan");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(child<QAction>(w, "Toolbar3(1)")->isChecked());
    EXPECT_NEAR(twips(frame->width()), W - 315 - 3135, 15);

    // Created after open(), so the reads for drawing the month are not in the count.
    CountingStorage counting;
    // Makes the entry at 0. The reference stays good while other files add entries, as std::map
    // does not move its elements.
    int& reads = counting.reads["dsch031999.vqd"];
    hover(w, 0);
    EXPECT_EQ(reads, 0) << "a cell outside the month";
    hover(w, 5);
    hover(w, 5, {3, 2});
    EXPECT_EQ(reads, 1) << "moving within one cell reads once";
    EXPECT_EQ(colour(w, 5), QColor(255, 255, 0));
    EXPECT_EQ(child<QLabel>(w, "Label11")->text(), "03-05  ");
    auto* events = child<QPlainTextEdit>(w, "events");
    const QString line(25, '_');
    // An item gives its time, the first line of its text and a rule of 25 underscores, the last
    // item too; "bring the card" is left out.
    EXPECT_EQ(events->toPlainText(),
              "9:30:00 AM\nDentist\n" + line + "\n10:05:00 PM\nCall Ann\n" + line + "\n");
    // Read and scroll, never edit.
    events->setFocus();
    QTest::keyClicks(events, "typed");
    EXPECT_TRUE(events->toPlainText().startsWith("9:30:00 AM\n"));

    // Clear Highlights, then another date: the highlights come back with it.
    choose(w, "mnuClearHighlights");
    EXPECT_TRUE(highlighted(w).empty());
    // The 5th was under the mouse and yellow; clearing takes that colour as well as the
    // highlights, but not today's.
    EXPECT_EQ(colour(w, 5), QColor(Qt::white));
    EXPECT_EQ(colour(w, 10), QColor(255, 255, 192));
    hover(w, 12);
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 22, 26}));
    EXPECT_EQ(colour(w, 12), QColor(255, 255, 0));
    // The 12th has no dated item, and the EVERYDAY item is not listed here.
    EXPECT_EQ(events->toPlainText(), "");
    hover(w, 5);
    // Day 5, day 12 and day 5 again make three. Clearing the highlights and bringing them back
    // adds no read.
    EXPECT_EQ(reads, 3) << "another cell and back reads twice more";
    EXPECT_EQ(state().CurrentMonthFile, month());
}

TEST_F(CalendarWindow, SettingsAreWrittenOnCloseOnlyWhileTicked) {
    frmAppointments* w = open();
    // The installation's place and size, in pixels at 96 DPI.
    EXPECT_EQ(w->pos(), QPoint(40, 80));
    EXPECT_EQ(w->size(), QSize(720, 520));
    w->move(60, 30);
    w->resize(800, 560);
    processEvents();
    clickTool(w, "Toolbar3(1)"); // quick scan off
    clickTool(w, "Toolbar4(1)"); // "Close "
    processEvents();
    EXPECT_FALSE(shell().windows().existing(win::Calendar));
    // The slots are top, left, height and width in twips, then quick scan and Auto Highlight: 30 x
    // 15 = 450, 60 x 15 = 900, 560 x 15 = 8400, 800 x 15 = 12000, and 0 for the panel just
    // switched off.
    EXPECT_EQ(readFile(settingsFile()), slotBytes({450, 900, 8400, 12000, 0, 1}));

    // Opened again: as saved, and "Save preferences on exit" ticked again.
    w = open();
    EXPECT_EQ(w->pos(), QPoint(60, 30));
    EXPECT_EQ(w->size(), QSize(800, 560));
    EXPECT_FALSE(child<QAction>(w, "Toolbar3(1)")->isChecked());
    auto* save = child<QAction>(w, "mnuSavePrefs");
    // The tick has no slot in the file, so a new window starts with it set.
    EXPECT_TRUE(save->isChecked());
    choose(w, "mnuSavePrefs");
    EXPECT_FALSE(save->isChecked());
    clickTool(w, "Toolbar1(1)");
    choose(w, "mnuCloseCalendar");
    // Auto Highlight was switched off before this close, yet its slot is still 1: nothing was
    // written.
    EXPECT_EQ(readFile(settingsFile()), slotBytes({450, 900, 8400, 12000, 0, 1}));

    // The title bar's close saves too.
    w = open();
    clickTool(w, "Toolbar1(1)"); // Auto Highlight off
    w->close();
    processEvents();
    // The window came up from the file with Auto Highlight on, so one click turns it off and the
    // last slot alone differs.
    EXPECT_EQ(readFile(settingsFile()), slotBytes({450, 900, 8400, 12000, 0, 0}));
}

TEST_F(CalendarWindow, AFailedSaveIsToldAndLeavesTheFile) {
    const std::string before = readFile(settingsFile());
    frmAppointments* w = open();
    // Overrides writeAt alone, so reading goes on as usual. It is declared after open(), in time
    // for the write made on closing.
    struct NoWrites final : test::PassThroughStorage {
        Status writeAt(const fs::path& p, std::uint64_t, std::string_view) override {
            return Status::Fail("cannot write " + p.string() + ": No space left on device");
        }
    } full;
    w->close();
    processEvents();
    EXPECT_EQ(readFile(settingsFile()), before);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains("No space left on device"));
}

TEST_F(CalendarWindow, TheMonthAndItsColoursOutliveTheWindow) {
    fillMonth();
    frmAppointments* w = open();
    clickTool(w, "Toolbar2(7)");
    chooseEntry(child<QComboBox>(w, "cmbYear"), "2005");
    w->close();
    processEvents();
    w = open();
    // The clock still says March 1999, so a window starting from today would show that month.
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "July 2005");
    EXPECT_TRUE(child<QAction>(w, "Toolbar2(7)")->isChecked());
}

// Files no part of the program writes: the grid still draws, nothing is
// written, nothing crashes.
TEST_F(CalendarWindow, BadFilesStillDrawTheGridAndWriteNothing) {
    // One valid record, used alone or among damaged bytes: where day 5 is highlighted, this record
    // was found in spite of its surroundings.
    const std::string good =
        MakeItem(
            {.tag = "03-05-1999", .time = "9:30:00 AM", .text = "Dentist", .category = "Meeting"})
            .encode();
    const std::string zero(ScheduleItem::kSize, '\0');
    // A pair of files and the cells they should highlight. The month files have a cut-off record,
    // empty records, dates of another month or year, or no record at all; the settings files are
    // empty, three slots short, one byte too long, or hold impossible sizes. Where the Auto
    // Highlight slot is absent, highlighting is still expected to be on.
    struct Case {
        const char* what;
        std::string monthBytes;
        std::string settings;
        std::vector<int> highlighted;
    } cases[] = {
        {"a partial tail", good + good.substr(0, 100), InitialCalendarFile(), {5}},
        {"records never written", zero + good + zero, InitialCalendarFile(), {5}},
        {"dates of other months",
         MakeItem(
             {.tag = "04-07-1999", .time = "9:00:00 AM", .text = "April", .category = "Meeting"})
                 .encode() +
             MakeItem({.tag = "03-07-2000",
                       .time = "9:00:00 AM",
                       .text = "Next year",
                       .category = "Meeting"})
                 .encode() +
             good,
         InitialCalendarFile(),
         {5}},
        {"random bytes", std::string(1000, '\x9C'), InitialCalendarFile(), {}},
        {"an empty settings file", good, "", {5}},
        {"a short settings file", good, slotBytes({900, 900, 300}), {5}},
        {"an odd settings file", good, slotBytes({900, 900, 8400, 12000, 0, 1}) + "?", {5}},
        {"settings of no window", good, slotBytes({-32768, 32767, 0, -5, 7, 1}), {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(month(), c.monthBytes);
        writeFile(settingsFile(), c.settings);
        frmAppointments* w = open();
        EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "March 1999");
        EXPECT_EQ(cell(w, 31)->toolTip(), "03-31-1999");
        EXPECT_EQ(highlighted(w), c.highlighted);
        // A lower limit, not a fixed size: the settings of the last case ask for height 0 and
        // width -5.
        EXPECT_GT(w->width(), 200);
        EXPECT_GT(w->height(), 150);
        // A date with an item, one that the records of another month or year could wrongly fill,
        // the last day and a blank cell.
        for (int cellIndex : {5, 7, 31, 40})
            hover(w, cellIndex);
        // April and back: this shows a month with no file, and returns to March for the next
        // round, as the month outlives the window.
        clickTool(w, "Toolbar2(4)");
        clickTool(w, "Toolbar2(3)");
        choose(w, "mnuSavePrefs"); // unticked: closing writes nothing
        w->close();
        processEvents();
        EXPECT_EQ(readFile(month()), c.monthBytes);
        EXPECT_EQ(readFile(settingsFile()), c.settings);
        EXPECT_FALSE(fs::exists(MonthFilePath(folder(), "04-01-1999")));
        // At most the stores' note of a file read as far as it is whole.
        for (const auto& m : rec.messages.shown)
            EXPECT_TRUE(m.text.contains("partial record")) << m.text.toStdString();
        // Emptied for the next round, so a message is judged under the case that caused it.
        rec.messages.shown.clear();
    }
}

TEST_F(CalendarWindow, AnUnreadableMonthIsToldOnce) {
    fillMonth();
    // Fails for the March file alone and clears the output, so other files load normally. It
    // exists before open(), so the first read of the month already fails.
    struct Unreadable final : test::PassThroughStorage {
        Status readAll(const fs::path& p, std::string& out) override {
            if (p.filename() != "dsch031999.vqd") return PassThroughStorage::readAll(p, out);
            out.clear();
            return Status::Fail("cannot open " + p.string() + ": Permission denied");
        }
    } broken;
    frmAppointments* w = open();
    EXPECT_TRUE(highlighted(w).empty());
    EXPECT_EQ(cell(w, 31)->toolTip(), "03-31-1999");
    // Hovering, leaving and returning are further occasions to look at the month; the count below
    // allows no second message for them.
    hover(w, 5);
    leave(w);
    comeBack(w);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains("Permission denied"));
}

} // namespace

// The window without a mouse: Tab reaches every control, the grid walks with
// the arrows and the month keys, Return opens the date.
TEST_F(CalendarWindow, TheKeyboardReachesEveryControlAndWalksTheGrid) {
    fillMonth();
    frmAppointments* w = open();
    // One round of Tab from the filter box, by what each stop is or does.
    QStringList stops;
    QWidget* first = child<QComboBox>(w, "cmbCategory");
    first->setFocus();
    // The limit of 40 ends the loop even if Tab does not come round to the first box.
    for (int i = 0; i < 40; ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f);
        // Tool buttons go by their action's name, and a date cell of whatever number goes down as
        // "grid", which lets the count below show that Tab stops in the grid once.
        if (auto* b = qobject_cast<QToolButton*>(f); b && b->defaultAction())
            stops << b->defaultAction()->objectName();
        else if (f->objectName().startsWith("dateBox"))
            stops << "grid";
        else
            stops << f->objectName();
        QTest::keyClick(f, Qt::Key_Tab);
        // The filter is editable, so the focus can land on its inner line edit, whose parent is
        // the box itself.
        if (QApplication::focusWidget() == first || QApplication::focusWidget()->parent() == first)
            break;
    }
    for (const char* s : {"Toolbar1(1)", "Toolbar3(1)", "Toolbar4(1)", "Toolbar2(1)",
                          "Toolbar2(12)", "cmbYear", "grid", "events"})
        EXPECT_TRUE(stops.contains(s)) << s << " not reached: " << stops.join(' ').toStdString();
    EXPECT_EQ(stops.count("grid"), 1) << "the grid is one stop";
    EXPECT_LT(stops.indexOf("cmbYear"), stops.indexOf("grid"));

    // Into the grid: today's date, the quick scan following it.
    QLabel* today = cell(w, 10);
    ASSERT_EQ(today->focusPolicy(), Qt::StrongFocus);
    today->setFocus();
    processEvents();
    EXPECT_EQ(child<QLabel>(w, "Label11")->text(), "03-10  ");
    struct Step {
        Qt::Key key;
        int cell; // the date cell with the focus after it
        const char* title;
        const char* panel;
    };
    // Each step starts where the one before ended. Up from 2 March goes back seven days to 23
    // February; Page Down keeps the day, 23 March; Right from the 31st enters April 1999, whose
    // 1st is a Thursday and so cell 4; Page Up from there gives 1 March, cell 1.
    for (const Step& s : {Step{Qt::Key_Left, 9, "March 1999", "03-09  "},
                          Step{Qt::Key_Up, 2, "March 1999", "03-02  "},
                          Step{Qt::Key_Up, 23, "February 1999", "02-23  "},
                          Step{Qt::Key_PageDown, 23, "March 1999", "03-23  "},
                          Step{Qt::Key_End, 31, "March 1999", "03-31  "},
                          Step{Qt::Key_Right, 4, "April 1999", "04-01  "},
                          Step{Qt::Key_PageUp, 1, "March 1999", "03-01  "},
                          Step{Qt::Key_Down, 8, "March 1999", "03-08  "}}) {
        // The focus moves from cell to cell, so the receiver is looked up at each step.
        QTest::keyClick(QApplication::focusWidget(), s.key);
        processEvents();
        EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), s.title);
        EXPECT_EQ(QApplication::focusWidget(), cell(w, s.cell)) << s.panel;
        EXPECT_EQ(colour(w, s.cell), QColor(255, 255, 0)) << s.panel;
        EXPECT_EQ(child<QLabel>(w, "Label11")->text(), s.panel);
    }
    EXPECT_EQ(cell(w, 5)->accessibleName(), "Friday, March 5, 1999");
    EXPECT_EQ(cell(w, 5)->accessibleDescription(), "Has items");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(state().SelectedDate, "03-08-1999");
    auto* day = shell().windows().existingAs<frmToDo>(win::Schedule);
    ASSERT_TRUE(day);
    EXPECT_TRUE(day->isVisible());
    // Closed, so that finding it again after Space proves a new opening.
    day->close();
    processEvents();
    comeBack(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    processEvents();
    EXPECT_TRUE(shell().windows().existing(win::Schedule)) << "Space opens it too";
}

// A screen reader's "toggle" flips the button alone: the window acts on the
// change as on a click.
TEST_F(CalendarWindow, ButtonsToggledWithoutTheMouseActAsClicked) {
    fillMonth();
    frmAppointments* w = open();
    auto* june = qobject_cast<QToolButton*>(buttonOf(w, "Toolbar2(6)"));
    ASSERT_TRUE(june);
    // toggle() changes the checked state without a click, so the window has to act on the change
    // of state itself.
    june->toggle();
    processEvents();
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "June 1999");
    EXPECT_TRUE(child<QAction>(w, "Toolbar2(6)")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "Toolbar2(3)")->isChecked());
    // Toggling the pressed button would release it and leave no month chosen; the window keeps it
    // down.
    june->toggle(); // the pressed month stays pressed
    processEvents();
    EXPECT_TRUE(june->isChecked());
    EXPECT_EQ(child<QLabel>(w, "Label1(7)")->text(), "June 1999");

    // Back to March, the month with items, so that highlights can be seen to come and go.
    qobject_cast<QToolButton*>(buttonOf(w, "Toolbar2(3)"))->toggle();
    processEvents();
    auto* autoButton = qobject_cast<QToolButton*>(buttonOf(w, "Toolbar1(1)"));
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 22, 26})) << "as an installation leaves it";
    autoButton->toggle();
    processEvents();
    EXPECT_FALSE(child<QAction>(w, "mnuAutoHighlight")->isChecked());
    EXPECT_TRUE(highlighted(w).empty());
    autoButton->toggle();
    processEvents();
    EXPECT_TRUE(child<QAction>(w, "mnuAutoHighlight")->isChecked());
    EXPECT_EQ(highlighted(w), (std::vector<int>{5, 9, 22, 26}));
    qobject_cast<QToolButton*>(buttonOf(w, "Toolbar3(1)"))->toggle();
    processEvents();
    EXPECT_FALSE(child<QFrame>(w, "Frame11")->isVisible());
    EXPECT_FALSE(child<QAction>(w, "mnuQuickScan")->isChecked());
}

// The panel belongs to the date under the mouse: it empties when the mouse
// leaves the grid, and a month change shows no date of the old month.
TEST_F(CalendarWindow, TheQuickScanClearsWhenTheMouseLeavesOrTheMonthChanges) {
    fillMonth();
    frmAppointments* w = open();
    ASSERT_TRUE(child<QFrame>(w, "Frame11")->isVisible()) << "as an installation leaves it";
    auto* title = child<QLabel>(w, "Label11");
    auto* events = child<QPlainTextEdit>(w, "events");
    hover(w, 5);
    EXPECT_EQ(title->text(), "03-05  ");
    EXPECT_EQ(colour(w, 5), QColor(255, 255, 0));
    // The pointer goes onto the text box, a part of the window but not of the grid.
    QTest::mouseMove(events, events->rect().center());
    processEvents();
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(events->toPlainText(), "");
    // The date was highlighted before the mouse came, so it returns to that colour, not to white.
    EXPECT_EQ(colour(w, 5), QColor(0, 180, 240)) << "its highlight back";

    hover(w, 9);
    EXPECT_EQ(title->text(), "03-09  ");
    clickTool(w, "Toolbar2(4)");
    EXPECT_EQ(title->text(), "") << "no date of March stays";
    EXPECT_EQ(events->toPlainText(), "");
    hover(w, 9);
    // The 1st of April 1999 is in cell 4, so cell 9 is the 6th. Cell 9 was also the last one
    // hovered, and still counts as new after the month change.
    EXPECT_EQ(title->text(), "04-06  ") << "the same cell in April is April's date";
    EXPECT_EQ(colour(w, 9), QColor(255, 255, 0));
}
