// The frame of the "Schedule & Tasks" window: tool bars, menus, the
// re-layout and the text controls.
#include "items.h"
#include "platform/window_services.h"
#include "schedule/day_list_model.h"
#include "schedule/day_printout.h"
#include "schedule/frm_schedule_config.h"
#include "schedule/frm_todo.h"
#include "schedule/schedule_look.h"
#include "schedule_frame_fixture.h"
#include "shell/windows.h"
#include "store/hours_mask.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/gui_fixture.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace kd;
using kd::test::MakeItem;
using kd::test::readFile;
using kd::test::writeFile;

using kd::test::kWed;
using kd::test::ScheduleFrame;
using kd::test::writePicture;

// The tables are the contract: each tool and menu entry is found by its control name and compared
// with the exact text, trailing and leading spaces included. A renamed control stops the test at
// its ASSERT, and SCOPED_TRACE tells which row it was.
TEST_F(ScheduleFrame, ToolBarsAndMenusCarryTheirCaptionsTipsAndPictures) {
    writeSettings();
    frmToDo* w = open();
    // One expected tool button. `toggles` says whether the button stays pressed, so a plain
    // command must not be checkable and a show/hide switch must be.
    struct Tool {
        const char* name;
        const char* caption; // "" for a picture alone
        const char* tip;
        bool toggles;
    };
    const Tool tools[] = {
        {"Toolbar1(1)", "New ", "Add a NEW schedule item", false},
        {"Toolbar1(2)", "Edit ", "Edit selected item", false},
        {"Toolbar1(3)", "Delete ", "Delete selected item", false},
        {"Toolbar1(5)", "To Do ", "Show/Hide To Do list", true},
        {"Toolbar1(6)", "Notes ", "Show/Hide notes", true},
        {"Toolbar2(1)", "Hours ", "Set up display hours", false},
        {"Toolbar4(1)", "Colors ", "Configure Colors and Stationery settings", false},
        {"Toolbar4(2)", "Close ", "Close Schedule and Tasks window", false},
        {"Toolbar3(1)", "", "Show/Hide each items category", true},
        {"Toolbar3(2)", "", "Show/Hide \"Alarm\" for items with alarms", true},
        {"Toolbar3(3)", "", "Show/Hide each items exact time", true},
        {"Toolbar5(1)", "", "Increase font size", false},
        {"Toolbar5(2)", "", "Decrease font size", false},
        {"Toolbar5(3)", "", "Set/Unset text to BOLD", true},
        {"Toolbar7(1)", "", "Select date from monthly calendar", false},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.name);
        auto* a = child<QAction>(w, t.name);
        ASSERT_TRUE(a);
        // A row with an empty caption makes no claim about the action's text; only the tip, the
        // checkable state and the picture are compared for it.
        if (*t.caption) {
            EXPECT_EQ(a->text(), t.caption);
        }
        EXPECT_EQ(a->toolTip(), t.tip);
        EXPECT_EQ(a->isCheckable(), t.toggles);
        EXPECT_FALSE(a->icon().isNull());
    }
    // The "New" button also carries a drop-down menu, and its first entry repeats the caption of
    // mnuNewItem. The ASSERT guards the pointer before its actions are read.
    QMenu* drop = child<QAction>(w, "Toolbar1(1)")->menu();
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->actions().at(0)->text(), "Add a NEW schedule item");

    // Seven bands in two rows: the main bar, hours, colours and close; then
    // "Display", the show switches, the text size and "Font Style".
    auto* bar = child<QWidget>(w, "CoolBar1");
    // Each band is a container that holds one control, so the band is found as the parent of the
    // named control. A control that is not found gives a null pointer, which the ASSERTs in the
    // loops catch before it is used.
    const auto inBand = [&](const char* name) {
        QWidget* c = child<QWidget>(w, name);
        return c ? c->parentWidget() : nullptr;
    };
    const char* first[] = {"Toolbar1", "Toolbar2", "Toolbar4"};
    const char* second[] = {"cmbDisplayCriteria", "Toolbar3", "Toolbar5", "cmbFonts"};
    // Holds the left edge of the band before, so the loop proves the order from left to right. It
    // starts at -1 so that a first band at x 0 still passes.
    int lastRight = -1;
    for (const char* n : first) {
        QWidget* b = inBand(n);
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->parentWidget(), bar) << n;
        EXPECT_GT(b->x(), lastRight) << n;
        lastRight = b->x();
    }
    // The second row is judged against the top of the main bar: each of its bands must lie lower
    // than that. The x order starts over at -1, because the new row begins at the left again.
    const int firstRow = inBand("Toolbar1")->y();
    lastRight = -1;
    for (const char* n : second) {
        QWidget* b = inBand(n);
        ASSERT_TRUE(b) << n;
        EXPECT_GT(b->y(), firstRow) << n;
        EXPECT_GT(b->x(), lastRight) << n;
        lastRight = b->x();
    }
    // findChild without a name gives the first label it meets in the band, so the caption has to
    // be the label that comes first beside each drop-down list.
    EXPECT_TRUE(inBand("cmbDisplayCriteria")->findChild<QLabel*>()->text() == "Display");
    EXPECT_TRUE(inBand("cmbFonts")->findChild<QLabel*>()->text() == "Font Style");

    // The menus, their captions as they stand, and the pictures beside them.
    struct Entry {
        const char* name;
        const char* caption;
        bool picture;
    };
    // The double ampersand in the print entry is how Qt writes a literal one in a menu; text()
    // gives back both characters. `picture` works both ways: an entry marked false must have no
    // icon at all, not merely an unchecked one.
    const Entry entries[] = {
        {"mnuSavePrefs", "   Save preferences on close", false},
        {"mnuCloseSchedule", "   Close Schedule and Tasks", true},
        {"mnuNewItem", "Add a NEW schedule item", false},
        {"mnuEdit", "   Edit selected item", true},
        {"mnuDelete", "   Delete selected item", true},
        {"mnuHours", "   Set up display hours", true},
        {"mnuShowCategories", "   Show Item categories", false},
        {"mnuShowAlarms", "   Show \"Alarm\" for items with alarms", false},
        {"mnuShowTimes", "   Show Item exact times", false},
        {"mnuPrint", "   Print Schedule && Tasks", true},
        {"mnuShowToDo", "   Show To-Do list", false},
        {"mnuAlignLeft", "   Align to left", false},
        {"mnuAlignRight", "   Align to right", false},
        {"mnuWidth20", "   20% width", false},
        {"mnuWidth25", "   25% width", false},
        {"mnuWidth33", "   33% width", false},
        {"mnuWidth50", "   50% width", false},
        {"mnuClear", "   Clear List", true},
        {"mnuShowNotes", "   Show Notes", false},
        {"mnuvHelp", "   Help using Kestrelday", true},
        {"mnuWeb", "   Kestrelday Help on the Web", true},
        {"mnuAbout", "   About Kestrelday 4.0", false},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        auto* a = child<QAction>(w, e.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), e.caption);
        EXPECT_EQ(!a->icon().isNull(), e.picture);
    }
    EXPECT_EQ(child<QAction>(w, "mnuCloseSchedule")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_TRUE(child<QAction>(w, "mnuSavePrefs")->isChecked());
    // Close and delete share menuIcon(0).
    EXPECT_EQ(child<QAction>(w, "mnuCloseSchedule")->icon().pixmap(16).toImage(),
              child<QAction>(w, "mnuDelete")->icon().pixmap(16).toImage());
    // The titles are compared as a whole list, so a missing, added or moved menu fails as well as
    // a changed caption. The & marks belong to the text, since they set the keyboard mnemonics.
    QStringList menus;
    for (QAction* m : w->menuBar()->actions())
        menus << m->text();
    EXPECT_EQ(menus,
              (QStringList{"Kestrelday", "&Options", "Schedule", "To-Do List", "Notes", "&Help"}));
    for (QAction* a : w->menuBar()->actions().at(0)->menu()->actions())
        EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << a->text().toStdString();
}

// A plain QComboBox that is not editable still jumps to the item matching typed letters. The
// window must swallow those keys, or a stray key press in the list would change the font of the
// whole window.
TEST_F(ScheduleFrame, FontListHoldsTheScreensFontsSortedAndIgnoresTyping) {
    writeSettings();
    frmToDo* w = open();
    auto* fonts = child<QComboBox>(w, "cmbFonts");
    EXPECT_FALSE(fonts->isEditable());
    QStringList shown;
    for (int i = 0; i < fonts->count(); ++i)
        shown << fonts->itemText(i);
    // A sorted copy is compared with the list as shown, which proves the order without naming the
    // fonts. The comparison ignores case, so a family starting with a small letter stands among
    // the others and not after them.
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(shown, sorted);
    // The check goes one way only: every installed family must be listed, but the list may hold
    // more, such as a stored name that the screen does not have itself.
    for (const QString& f : QFontDatabase::families())
        EXPECT_TRUE(shown.contains(f)) << f.toStdString();
    // The stored name is shown even where the screen has it only by a substitute.
    EXPECT_EQ(fonts->currentText(), "Arial");
    fonts->setFocus();
    // The keys spell the start of a family that the next part looks for. Where that family is
    // installed, an ordinary list would have moved to it, so "Arial" still being current shows
    // that the typing was ignored.
    QTest::keyClicks(fonts, "Liberation");
    EXPECT_EQ(fonts->currentText(), "Arial");

    // Choosing a font gives it to the list, the note and the six To-Do boxes.
    const int mono = fonts->findText("Liberation Mono");
    if (mono < 0) GTEST_SKIP() << "Liberation Mono is not installed";
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // signal is therefore emitted by hand to stand for that choice; without it the widgets below
    // would not be expected to change.
    fonts->setCurrentIndex(mono);
    emit fonts->activated(mono);
    EXPECT_EQ(child<QWidget>(w, "ListView1")->font().family(), "Liberation Mono");
    EXPECT_EQ(child<QWidget>(w, "txtNote")->font().family(), "Liberation Mono");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(child<QWidget>(w, QStringLiteral("txtToDo(%1)").arg(i))->font().family(),
                  "Liberation Mono");
}

TEST_F(ScheduleFrame, StatusBarShowsTheProgramsClock) {
    writeSettings();
    // The clock is set before the window opens, so the labels must be right from the start and not
    // only after the first tick. 14:05 becomes "2:05 PM", with no leading zero on the hour, and
    // month and day are not padded either.
    clock().set({{2026, 3, 7}, 14, 5, 0});
    frmToDo* w = open();
    auto* timer = w->findChild<QTimer*>("tmrStatusClock");
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(child<QLabel>(w, "sbTime")->text(), "2:05 PM");
    EXPECT_EQ(child<QLabel>(w, "sbDate")->text(), "3/7/2026");
    clock().set({{2026, 3, 8}, 0, 30, 0});
    // The update is called directly rather than waiting for the timer. The new time crosses
    // midnight, so both labels have to change: hour 0 reads as 12 AM, and the date moves on to the
    // 8th.
    w->UpdateStatusClock();
    EXPECT_EQ(child<QLabel>(w, "sbTime")->text(), "12:30 AM");
    EXPECT_EQ(child<QLabel>(w, "sbDate")->text(), "3/8/2026");
}

// The numbers of the re-layout on the real widgets, for the four panel
// combinations in both alignments.
TEST_F(ScheduleFrame, TheLayoutIsAppliedToTheWidgets) {
    writeSettings(); // To-Do list and notes shown, on the right, 33%
    frmToDo* w = open();
    // The sizes are in twips, the unit of the layout formulas, and are turned into pixels for Qt.
    // The pending events must run before anything is measured, because the widgets are laid out in
    // answer to the resize.
    w->resize(TwipsToPixels(10065, w), TwipsToPixels(7005, w));
    test::processEvents();
    auto* panelButton = child<QAction>(w, "Toolbar1(5)");
    auto* notesButton = child<QAction>(w, "Toolbar1(6)");
    const auto px = [w](int t) { return TwipsToPixels(t, w); };
    // Left, top, width and height are each converted on their own. The expected rectangles need
    // the same rounding as the widgets, or an edge could differ by a pixel on some screen
    // resolutions.
    const auto rect = [&](const TwipsRect& r) {
        return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
    };

    // Two states for each of three switches give eight combinations, walked in one window. Each
    // layout must therefore also be right when it follows another one, not only in a fresh window.
    for (bool toDo : {true, false})
        for (bool notes : {true, false})
            for (bool left : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "toDo " << toDo << " notes " << notes << " left " << left);
                // A click flips a switch, so it is sent only when the state differs from the
                // wanted one. The alignment below needs the same care, since choosing the entry
                // that is already checked moves the panel to the other side.
                if (panelButton->isChecked() != toDo) {
                    clickTool(w, "Toolbar1(5)");
                }
                if (notesButton->isChecked() != notes) {
                    clickTool(w, "Toolbar1(6)");
                }
                if (w->settings().alignLeft() != left) {
                    choose(w, left ? "mnuAlignLeft" : "mnuAlignRight");
                }
                EXPECT_EQ(child<QAction>(w, "mnuAlignLeft")->isChecked(), left);
                EXPECT_EQ(child<QAction>(w, "mnuAlignRight")->isChecked(), !left);

                // The expected geometry comes from the function that computes the layout, fed with
                // the window's own input. That proves the numbers reach the widgets; the literal
                // values further down pin the formulas themselves.
                const ScheduleLayoutInput in = w->layoutInput();
                EXPECT_EQ(in.windowWidth, 10065);
                // The height the formulas expect: the parts' area less the
                // gap below a list shown alone, plus what they leave under it.
                const int H = in.windowHeight;
                // Traced for a list shown alone: its height is H - 2330, which is the body's
                // height - 60 - listTop. Its lower edge therefore falls 60 twips above the bottom
                // of the body, wherever the list starts.
                EXPECT_EQ(H, PixelsToTwips(child<QWidget>(w, "centralBody")->height(), w) - 60 +
                                 2330 - in.listTop);
                // 3 is the divisor behind the 33% entry; the panel's width is a share of the
                // window found by whole-number division.
                EXPECT_EQ(in.widthDivisor, 3);
                EXPECT_EQ(in.toDoShown, toDo);
                EXPECT_EQ(in.notesShown, notes);
                EXPECT_EQ(in.alignLeft, left);
                const ScheduleLayout l = ComputeScheduleLayout(in);
                auto* list = child<QTreeView>(w, "ListView1");
                auto* panel = child<QWidget>(w, "ToDoFrame");
                auto* note = child<QWidget>(w, "txtNote");
                auto* noteHeading = child<QWidget>(w, "tb11");
                EXPECT_EQ(list->geometry(), rect(l.list));
                // The first column stays 1000 twips narrower than the list. With the list alone at
                // 9735 twips, the column gets 8735.
                EXPECT_EQ(list->header()->sectionSize(0), px(l.list.width - 1000));
                // Both bands follow the window's width: 10065 - 375 gives 9690 for the heading,
                // and the tool bar area is 15 twips wider. The resize at the end checks the first
                // of these again with another width.
                EXPECT_EQ(child<QWidget>(w, "Label2")->width(), px(9690));
                EXPECT_EQ(child<QWidget>(w, "CoolBar1")->width(), px(9705));
                EXPECT_EQ(panel->isVisible(), toDo);
                EXPECT_EQ(note->isVisible(), notes);
                EXPECT_EQ(noteHeading->isVisible(), notes);
                if (toDo) {
                    EXPECT_EQ(panel->geometry(), rect(l.panel));
                    // 9575 / 3 is 3191.67 and the fraction is dropped, giving 3191. The list takes
                    // what is left of the 9690 twips, 6499.
                    EXPECT_EQ(panel->width(), px(3191)); // (10065 - 490) / 3
                    EXPECT_EQ(list->width(), px(9690 - 3191));
                    EXPECT_EQ(panel->y(), list->y());
                    // Whichever part stands on the left starts at 105, and the other starts 150
                    // past the first one's width, leaving a gap of 45. On the right side that
                    // gives 6499 + 150 = 6649 for the panel, so the pair ends at 9840 in both
                    // alignments.
                    EXPECT_EQ(left ? panel->x() : list->x(), px(105));
                    EXPECT_EQ(left ? list->x() : panel->x(),
                              left ? px(3191 + 150) : px(6499 + 150));
                    EXPECT_EQ(child<QWidget>(w, "tb10(0)")->geometry(), rect(l.panelHeading));
                    for (int i = 1; i <= 6; ++i) {
                        // The controls are numbered from 1 and the layout's arrays from 0, so box
                        // 1 belongs to entry 0.
                        const auto k = static_cast<std::size_t>(i - 1);
                        EXPECT_EQ(
                            child<QWidget>(w, QStringLiteral("txtToDo(%1)").arg(i))->geometry(),
                            rect(l.entries[k]));
                        EXPECT_EQ(
                            child<QWidget>(w, QStringLiteral("toDoCheck(%1)").arg(i))->geometry(),
                            rect(l.doneMarks[k]));
                    }
                    // Beside the panel, showing the notes costs the list 1610 twips of height, the
                    // difference between 3940 and 2330.
                    EXPECT_EQ(list->height(), px(notes ? H - 3940 : H - 2330));
                } else {
                    EXPECT_EQ(list->x(), px(105));
                    // Without the panel the list also takes the 45 twips of the gap, so it ends at
                    // 105 + 9735 = 9840, the same right edge as the two parts side by side.
                    EXPECT_EQ(list->width(), px(9690 + 45)); // the header band plus 45
                    EXPECT_EQ(list->height(), px(notes ? H - 2360 - 330 - 1140 : H - 2330));
                }
                // No blank strip above the status bar: the lowest part ends
                // just above it, whichever parts are shown.
                int lowest = list->geometry().bottom();
                // A hidden widget keeps the geometry it last had, so only visible parts may count
                // towards the lowest edge.
                for (QWidget* part : {panel, note})
                    if (part->isVisible()) lowest = std::max(lowest, part->geometry().bottom());
                const int statusTop = child<QWidget>(w, "StatusBar1")->y();
                // The parts are measured inside the central body and the status bar inside the
                // window. Adding the body's own top brings both into the same coordinates.
                const int centralTop = child<QWidget>(w, "centralBody")->y();
                EXPECT_LT(centralTop + lowest, statusTop);
                EXPECT_GE(centralTop + lowest, statusTop - px(150));
                if (notes) {
                    EXPECT_EQ(noteHeading->geometry(), rect(l.noteHeading));
                    EXPECT_EQ(noteHeading->y(), px(l.list.bottom() + 50));
                    EXPECT_EQ(note->geometry(), rect(l.noteBox));
                    EXPECT_EQ(note->height(), px(1140));
                }
            }

    // Choosing the checked entry flips the panel as well.
    choose(w, "mnuAlignRight");
    ASSERT_FALSE(w->settings().alignLeft());
    choose(w, "mnuAlignRight");
    EXPECT_TRUE(w->settings().alignLeft());
    EXPECT_TRUE(child<QAction>(w, "mnuAlignLeft")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "mnuAlignRight")->isChecked());

    // The four widths, each checking itself alone.
    clickTool(w, "Toolbar1(5)");
    ASSERT_TRUE(panelButton->isChecked());
    // 9575 is divided by 2, 4, 5 and 3: 4787.5 gives 4787, 2393.75 gives 2393, then 1915 and 3191.
    // 33% is checked at the start, so it comes last; every step is then a real change, and the
    // resize below can count on the divisor 3.
    const std::pair<const char*, int> widths[] = {
        {"mnuWidth50", 4787}, {"mnuWidth25", 2393}, {"mnuWidth20", 1915}, {"mnuWidth33", 3191}};
    for (const auto& [entry, panelWidth] : widths) {
        SCOPED_TRACE(entry);
        choose(w, entry);
        for (const char* e : {"mnuWidth20", "mnuWidth25", "mnuWidth33", "mnuWidth50"})
            EXPECT_EQ(child<QAction>(w, e)->isChecked(), std::string(e) == entry) << e;
        EXPECT_EQ(child<QWidget>(w, "ToDoFrame")->width(), px(panelWidth));
    }

    // A resize lays the window out again.
    w->resize(TwipsToPixels(12000, w), TwipsToPixels(8000, w));
    test::processEvents();
    // 11510 / 3 is 3836.67, cut to 3836, and the heading becomes 11625 wide. The divisor stays as
    // chosen while the width it applies to changes.
    EXPECT_EQ(child<QWidget>(w, "ToDoFrame")->width(), px((12000 - 490) / 3));
    EXPECT_EQ(child<QWidget>(w, "Label2")->width(), px(12000 - 375));
}

TEST_F(ScheduleFrame, TextSizeAndBoldButtons) {
    // A stored size, the button pressed once, and the size expected afterwards. The rows sit at
    // the limits: 48 + 1 passes the upper one and falls to 30, while 4 - 1 would pass the lower
    // one and stays at 4.
    struct Case {
        std::int16_t stored;
        const char* button;
        int size;
    } cases[] = {
        {48, "Toolbar5(1)", 30},                        // above 48 gives 30
        {4, "Toolbar5(2)", 4},                          // never below 4
        {0, "Toolbar5(1)", 10},                         // 0 counts as 9
        {20, "Toolbar5(2)", 19}, {0, "Toolbar5(3)", 9}, // the bold switch stores the size it keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.button);
        // slots_ is the test's own copy and only the size in it changes, so writing it again
        // before each window keeps what an earlier case saved, such as its new size, from leaking
        // into the next one.
        slots_.setSlot(ScheduleSettings::TextSize, c.stored);
        writeSettings();
        frmToDo* w = open();
        EXPECT_EQ(child<QWidget>(w, "ListView1")->font().pointSize(), c.stored == 0 ? 9 : c.stored);
        clickTool(w, c.button);
        EXPECT_EQ(w->settings().slot(ScheduleSettings::TextSize), c.size);
        // Only the case that presses the bold switch may end in bold type; the size buttons must
        // leave the weight alone.
        const bool bold = std::string(c.button) == "Toolbar5(3)";
        QStringList boxes{"ListView1", "txtNote"};
        for (int i = 1; i <= 6; ++i)
            boxes << QStringLiteral("txtToDo(%1)").arg(i);
        for (const QString& b : boxes) {
            EXPECT_EQ(child<QWidget>(w, b)->font().pointSize(), c.size) << b.toStdString();
            EXPECT_EQ(child<QWidget>(w, b)->font().bold(), bold) << b.toStdString();
        }
        // Every refresh applies the size again.
        w->RefreshDayView();
        EXPECT_EQ(child<QWidget>(w, "ListView1")->font().pointSize(), c.size);
        w->CloseScheduleWindow();
        test::processEvents();
        // The size is read straight from the file: a two-byte slot at offset 12. For a stored 0
        // with the bold switch this holds 9, so the size that stood in for the unset one has
        // become a real setting.
        EXPECT_EQ(kd::test::readFile(settingsFile()).substr(12, 2),
                  SlotFileBytes({static_cast<std::int16_t>(c.size)}));
    }
}

TEST_F(ScheduleFrame, TheCalendarButtonSavesTheDayFirst) {
    writeSettings();
    frmToDo* w = open();
    // The text goes in by key presses and nothing else happens before the button is clicked, so
    // only that click can have written it to disk.
    QTest::keyClicks(w->findChild<LimitedTextEdit*>("txtNote"), "Before the calendar");
    QTest::keyClicks(w->findChild<LimitedTextEdit*>("txtToDo(4)"), "Fourth");
    clickTool(w, "Toolbar7(1)");
    EXPECT_EQ(LoadDayNote(folder(), kWed), "Before the calendar");
    // Box 4 is entries[3], as the stored entries count from 0. The day is saved while its own date
    // still applies, so typed text is not left in the boxes when another date is picked.
    EXPECT_EQ(LoadDayTasks(folder(), kWed).entries[3], "Fourth");
    EXPECT_TRUE(w->isVisible());
}

// A To-Do box holds a line of its text at every size the window offers in
// its designed size, so a short entry shows no scroll arrows.
TEST_F(ScheduleFrame, AShortToDoEntryShowsNoScrollArrows) {
    // Each pair is a point size and the bold flag. Both are read when the window is created, so
    // every pair needs its own window, with the settings written before it opens.
    for (const auto& [size, bold] : {std::pair{9, 0}, std::pair{12, 1}, std::pair{14, 1}}) {
        SCOPED_TRACE(testing::Message() << size << " pt, bold " << bold);
        slots_.setSlot(ScheduleSettings::TextSize, static_cast<std::int16_t>(size));
        slots_.setSlot(ScheduleSettings::Bold, static_cast<std::int16_t>(bold));
        writeSettings();
        frmToDo* w = open();
        for (int i = 1; i <= 6; ++i) {
            auto* box = child<LimitedTextEdit>(w, QStringLiteral("txtToDo(%1)").arg(i));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over what was saved
            QTest::keyClicks(box, "Buy milk");
            // The scroll bar's state depends on the layout of the new text, so the pending events
            // run before it is looked at.
            test::processEvents();
            EXPECT_EQ(box->font().pointSize(), size);
            EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << i;
        }
        // Closing saves the entries, which is why the next round finds text in the boxes and
        // selects it before typing. The window must be gone before the next open, or the new size
        // and weight would not be read.
        w->CloseScheduleWindow();
        test::processEvents();
    }
}
