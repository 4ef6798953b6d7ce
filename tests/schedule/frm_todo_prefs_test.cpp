// The "Schedule & Tasks" window's preferences and look, and its printout.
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

#include <QApplication>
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

// slots_ and look_ hold the contents of the two settings files in memory. writeSettings() has to
// put them in the folder before open(), because the window takes its preferences from there while
// it is being created.
TEST_F(ScheduleFrame, PreferencesAreReadWhenTheWindowIsCreated) {
    // Bold, notes only, panel on the left at 25%, only "Alarm" shown, 12
    // points, a place and a size; a look with stationery.
    ScheduleSettings v;
    v.setSlot(ScheduleSettings::Height, 6000);
    v.setSlot(ScheduleSettings::Width, 9000);
    // A picture behind the list needs three things together: this slot at 1, a file name in the
    // look record, and that file in the stationery folder. The end of this test clears the slot
    // alone and the picture goes.
    v.setSlot(ScheduleSettings::Stationery, 1);
    v.setSlot(ScheduleSettings::ShowAlarms, 1);
    v.setSlot(ScheduleSettings::ShowExactTimes, 0); // exact times released
    v.setSlot(ScheduleSettings::TextSize, 12);
    v.setSlot(ScheduleSettings::Top, 450);
    v.setSlot(ScheduleSettings::Left, 750);
    v.setSlot(ScheduleSettings::Bold, 1);
    v.setSlot(ScheduleSettings::ToDoShown, 0); // no To-Do list
    v.setSlot(ScheduleSettings::NotesShown, 1);
    v.setSlot(ScheduleSettings::AlignLeft, 1);
    v.setSlot(ScheduleSettings::WidthDivisor, 4); // 25%
    // Replaces the fixture's starting slots as a whole, so a slot not set above, such as
    // ShowCategories, has the value of a fresh ScheduleSettings and its button is expected to be
    // up.
    slots_ = v;
    writePicture(folder() / "stationery" / "Paper One.png", QColor(250, 240, 200));
    ScheduleLookRecord r;
    r.text = {0, 0, 128};
    r.background = {255, 255, 224};
    r.FontName = "Liberation Serif";
    r.StationeryName = "Paper One.png";
    look_ = r.encode();
    writeSettings();

    frmToDo* w = open();
    // Places and sizes are stored in twips, 1440 to the inch. At 96 dots per inch 15 twips make a
    // pixel, so the width of 9000 comes out as 600 pixels.
    const auto px = [w](int t) { return TwipsToPixels(t, w); };
    EXPECT_EQ(w->pos(), QPoint(px(750), px(450)));
    EXPECT_EQ(w->size(), QSize(px(9000), px(6000)));
    // Toolbar5(3) is bold, Toolbar1(5) the To-Do list and Toolbar1(6) the notes. Toolbar3(1) to
    // Toolbar3(3) are categories, alarms and exact times, in that order.
    EXPECT_TRUE(child<QAction>(w, "Toolbar5(3)")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "Toolbar1(5)")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "Toolbar1(6)")->isChecked());
    EXPECT_FALSE(child<QWidget>(w, "ToDoFrame")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "txtNote")->isVisible());
    EXPECT_TRUE(child<QAction>(w, "mnuAlignLeft")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "mnuAlignRight")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "mnuWidth25")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "mnuWidth33")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "Toolbar3(1)")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "Toolbar3(2)")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "Toolbar3(3)")->isChecked());
    // The menu's check marks follow the buttons.
    EXPECT_FALSE(child<QAction>(w, "mnuShowCategories")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "mnuShowAlarms")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "mnuShowTimes")->isChecked());
    EXPECT_FALSE(child<QAction>(w, "mnuShowToDo")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "mnuShowNotes")->isChecked());

    auto* list = child<QTreeView>(w, "ListView1");
    // The look has to reach the list, the note and all six To-Do boxes, even though the frame that
    // holds the To-Do boxes is hidden in this setup.
    QStringList boxes{"ListView1", "txtNote"};
    for (int i = 1; i <= 6; ++i)
        boxes << QStringLiteral("txtToDo(%1)").arg(i);
    for (const QString& b : boxes) {
        SCOPED_TRACE(b.toStdString());
        QWidget* x = child<QWidget>(w, b);
        EXPECT_EQ(LookBackground(x), QColor(255, 255, 224));
        EXPECT_EQ(LookText(x), QColor(0, 0, 128));
        EXPECT_EQ(x->font().family(), "Liberation Serif");
        EXPECT_EQ(x->font().pointSize(), 12);
        EXPECT_TRUE(x->font().bold());
    }
    EXPECT_TRUE(HasBackgroundPicture(list));
    EXPECT_EQ(child<QComboBox>(w, "cmbFonts")->currentText(), "Liberation Serif");
    // The window's look is what the colours dialog starts from.
    const NoteLook n = w->currentNoteLook();
    EXPECT_EQ(n.background, QColor(255, 255, 224));
    EXPECT_EQ(n.text, QColor(0, 0, 128));
    EXPECT_TRUE(n.bold);
    EXPECT_EQ(n.pointSize, 12);
    EXPECT_EQ(n.fontName, "Liberation Serif");
    // The first window must be gone before open() is called again, as only a newly created window
    // reads the changed slot.
    w->CloseScheduleWindow();
    test::processEvents();

    // Slot 3 of 0: the same stationery name shows no picture.
    slots_.setSlot(ScheduleSettings::Stationery, 0);
    writeSettings();
    w = open();
    EXPECT_FALSE(HasBackgroundPicture(child<QTreeView>(w, "ListView1")));
}

// writeSettings() is not called here, so the window has to manage without either file.
TEST_F(ScheduleFrame, MissingSettingsFilesGiveTheDesignedWindow) {
    frmToDo* w = open();
    const auto px = [w](int t) { return TwipsToPixels(t, w); };
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->size(), QSize(px(10065), px(7005)));
    EXPECT_FALSE(child<QWidget>(w, "ToDoFrame")->isVisible());
    EXPECT_FALSE(child<QWidget>(w, "txtNote")->isVisible());
    EXPECT_TRUE(child<QAction>(w, "mnuAlignRight")->isChecked());
    EXPECT_TRUE(child<QAction>(w, "mnuWidth33")->isChecked());
    for (const char* b : {"Toolbar3(1)", "Toolbar3(2)", "Toolbar3(3)", "Toolbar5(3)"})
        EXPECT_FALSE(child<QAction>(w, b)->isChecked()) << b;
    auto* list = child<QTreeView>(w, "ListView1");
    EXPECT_EQ(list->font().pointSize(), 9);
    // With both side panels hidden the list takes the full width: 9735 of the window's 10065
    // twips, or 649 of 671 pixels at 96 dots per inch.
    EXPECT_EQ(list->width(), px(9690 + 45));
    // Not black on black: the designed look until colours are chosen.
    EXPECT_EQ(LookBackground(list), QColor(Qt::white));
    EXPECT_EQ(LookText(list), QColor(Qt::black));
    EXPECT_FALSE(HasBackgroundPicture(list));
    EXPECT_EQ(child<QComboBox>(w, "cmbFonts")->currentText(), "Arial");

    // The first save writes both files from what the window shows.
    leave(w);
    ScheduleSettings want;
    // Taken from the real window and not from the constant 7005, so that rounding between twips
    // and pixels on another screen scale cannot upset the comparison. The slots are 16-bit, hence
    // the cast.
    want.setSlot(ScheduleSettings::Height,
                 static_cast<std::int16_t>(PixelsToTwips(w->height(), w)));
    want.setSlot(ScheduleSettings::Width, static_cast<std::int16_t>(PixelsToTwips(w->width(), w)));
    EXPECT_EQ(readFile(settingsFile()), ScheduleSettingsBytes(want));
    // Starting from 174 zero bytes makes each field not set below zero in the expected file,
    // including the reserved bytes and the text colour, which is black. Only the white background
    // and the font name differ from that.
    ScheduleLookRecord look = ScheduleLookRecord::decode(std::string(174, '\0'));
    look.background = {255, 255, 255};
    look.FontName = "Arial";
    EXPECT_EQ(readFile(lookFile()), look.encode());
}

TEST_F(ScheduleFrame, ASizeNoWindowCanHaveGivesAUsableOne) {
    // Three kinds of stored size: negative values give the designed 7005 by 10065, values that are
    // too small are raised to 3000 by 4000, and a usable size is kept. The fields have the height
    // first, while QSize takes the width first.
    const struct {
        std::int16_t height, width;
        int wantHeight, wantWidth;
    } cases[] = {{-300, -1, 7005, 10065}, {15, 30, 3000, 4000}, {4500, 6000, 4500, 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " x " << c.width);
        slots_.setSlot(ScheduleSettings::Height, c.height);
        slots_.setSlot(ScheduleSettings::Width, c.width);
        slots_.setSlot(ScheduleSettings::Top, 0);
        slots_.setSlot(ScheduleSettings::Left, 0);
        writeSettings();
        frmToDo* w = open();
        EXPECT_EQ(w->size(), QSize(TwipsToPixels(c.wantWidth, w), TwipsToPixels(c.wantHeight, w)));
        // Without closing and letting the events run, the next round would not get a new window,
        // and its size would not be read.
        w->CloseScheduleWindow();
        test::processEvents();
    }
    // A place on no screen comes back to the main one.
    slots_.setSlot(ScheduleSettings::Top, -30000);
    slots_.setSlot(ScheduleSettings::Left, 30000);
    writeSettings();
    frmToDo* w = open();
    // Tests a point 40 pixels right of and 10 below the window's corner. screenAt() returns null
    // for a point on no screen, so this shows that the top left part of the window can be reached;
    // it does not ask for the whole window to fit.
    EXPECT_TRUE(QGuiApplication::screenAt(w->pos() + QPoint(40, 10)));
}

TEST_F(ScheduleFrame, LeavingSavesBothFilesByteForByte) {
    // Reserved slots and fields must come back as they were.
    slots_.setSlot(14, 777); // reserved, as 16 and 30
    slots_.setSlot(16, -2);
    slots_.setSlot(30, 12345);
    // Decoding the fixture's record first and then changing fields keeps whatever else it holds.
    // The stationery name and the 102 reserved characters are there to be carried through the save
    // unchanged.
    ScheduleLookRecord r = ScheduleLookRecord::decode(look_);
    r.text = {1, 2, 3};
    r.background = {250, 251, 252};
    r.StationeryName = "Parchment.jpg";
    r.reserved = std::string(102, 'R');
    look_ = r.encode();
    writeSettings();

    frmToDo* w = open();
    const auto px = [w](int t) { return TwipsToPixels(t, w); };
    // All four numbers are multiples of 15, so at 96 dots per inch they turn into whole pixels and
    // back without loss: 7500 twips are 500 pixels and are saved as 7500 again.
    w->move(px(1500), px(750));
    w->resize(px(10500), px(7500));
    test::processEvents();
    // These buttons toggle, so the result depends on the fixture's starting slots: the To-Do list
    // and "Alarm" begin shown and end as 0, while bold begins off and ends as 1.
    clickTool(w, "Toolbar1(5)"); // hide the To-Do list
    clickTool(w, "Toolbar3(2)"); // hide "Alarm"
    clickTool(w, "Toolbar5(1)"); // 10 points
    clickTool(w, "Toolbar5(3)"); // bold
    choose(w, "mnuWidth50");
    choose(w, "mnuAlignLeft");
    auto* fonts = child<QComboBox>(w, "cmbFonts");
    const int serif = fonts->findText("Liberation Serif");
    // findText() returns -1 if the font is not in the list; stopping here avoids selecting nothing
    // and failing later for an unclear reason.
    ASSERT_GE(serif, 0);
    fonts->setCurrentIndex(serif);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself to have the window take the font.
    emit fonts->activated(serif);
    leave(w);

    // Copying slots_ carries the odd values in the reserved slots 14, 16 and 30 into the
    // expectation, so a save that drops or resets them fails the comparison.
    ScheduleSettings want = slots_;
    want.setSlot(ScheduleSettings::Height, 7500);
    want.setSlot(ScheduleSettings::Width, 10500);
    want.setSlot(ScheduleSettings::Stationery, 0); // no picture behind the list
    want.setSlot(ScheduleSettings::ShowCategories, 1);
    want.setSlot(ScheduleSettings::ShowAlarms, 0);
    want.setSlot(ScheduleSettings::ShowExactTimes, 1);
    want.setSlot(ScheduleSettings::TextSize, 10);
    want.setSlot(ScheduleSettings::Top, 750);
    want.setSlot(ScheduleSettings::Left, 1500);
    want.setSlot(ScheduleSettings::Bold, 1);
    want.setSlot(ScheduleSettings::ToDoShown, 0);
    want.setSlot(ScheduleSettings::NotesShown, 1);
    want.setSlot(ScheduleSettings::AlignLeft, 1);
    want.setSlot(ScheduleSettings::WidthDivisor, 2);
    EXPECT_EQ(readFile(settingsFile()), ScheduleSettingsBytes(want));
    // Of the look only the font was changed in the window, so the colours, the stationery name and
    // the reserved text are expected exactly as they were written.
    ScheduleLookRecord wantLook = r;
    wantLook.FontName = "Liberation Serif";
    EXPECT_EQ(readFile(lookFile()), wantLook.encode());

    // Unticked: leaving and closing still write the To-Do entries and the
    // note, but neither settings file.
    comeBackAndUntick(w);
    // The files are read once the option is off and before anything else is changed. The steps
    // that follow make the window differ from them: the notes panel was saved as shown and the
    // width divisor as 2.
    const std::string settingsBefore = readFile(settingsFile());
    const std::string lookBefore = readFile(lookFile());
    clickTool(w, "Toolbar1(6)");
    clickTool(w, "Toolbar5(1)");
    choose(w, "mnuWidth20");
    QTest::keyClicks(child<LimitedTextEdit>(w, "txtNote"), "kept");
    leave(w);
    // Closing is tested separately from leaving, so the window is made active again first.
    // Activation is not immediate, and the test must wait for it before it closes the window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->close();
    test::processEvents();
    // Proves that the window is really gone, which the last check relies on: only a new window
    // shows whether the option comes back ticked.
    EXPECT_FALSE(shell().windows().existing(win::Schedule));
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
    EXPECT_EQ(readFile(lookFile()), lookBefore);
    EXPECT_EQ(LoadDayNote(folder(), kWed), "kept");

    // The option is ticked again each time the window is created.
    w = open();
    EXPECT_TRUE(child<QAction>(w, "mnuSavePrefs")->isChecked());
}

// The window and a list that borrows its look go through the same steps.
TEST_F(ScheduleFrame, TheWindowAndABorrowingListShareTheLook) {
    slots_.setSlot(ScheduleSettings::Stationery, 1);
    slots_.setSlot(ScheduleSettings::TextSize,
                   0); // size unset: the window shows 9, a borrower keeps its own
    slots_.setSlot(ScheduleSettings::Bold, 1);
    writePicture(folder() / "stationery" / "Paper.png", QColor(250, 240, 200));
    ScheduleLookRecord r;
    r.text = {90, 20, 20};
    r.background = {240, 248, 255};
    r.FontName = "Liberation Serif";
    r.StationeryName = "Paper.png";
    look_ = r.encode();
    writeSettings();

    frmToDo* w = open();
    auto* list = child<QTreeView>(w, "ListView1");
    QListWidget borrower;
    // Family and size both differ from what the window uses. The borrower must take over the
    // family and the weight but stay at 13 points, since the stored size is unset.
    QFont own(QStringLiteral("Liberation Mono"));
    own.setPointSize(13);
    borrower.setFont(own);
    ApplyScheduleLook(&borrower, folder());

    EXPECT_EQ(list->font().pointSize(), 9);
    EXPECT_EQ(borrower.font().pointSize(), 13);
    EXPECT_EQ(borrower.font().family(), list->font().family());
    EXPECT_EQ(borrower.font().bold(), list->font().bold());
    EXPECT_EQ(LookBackground(&borrower), LookBackground(list));
    EXPECT_EQ(LookText(&borrower), LookText(list));
    EXPECT_TRUE(HasBackgroundPicture(list));
    EXPECT_TRUE(HasBackgroundPicture(&borrower));
    // The palettes hold separate brushes, so the pictures themselves are compared, pixel by pixel.
    EXPECT_EQ(borrower.palette().brush(QPalette::Base).texture().toImage(),
              list->palette().brush(QPalette::Base).texture().toImage());

    // The colours dialog changes the window; "Done" stores what it showed,
    // and the next window opens with it.
    clickTool(w, "Toolbar4(1)");
    frmScheduleConfig* d = w->configDialog();
    ASSERT_TRUE(d);
    // A second click while the dialog is open must not create another one; the count below stays
    // at 1.
    clickTool(w, "Toolbar4(1)");
    EXPECT_EQ(w->findChildren<frmScheduleConfig*>().size(), 1); // one at a time
    EXPECT_EQ(d->sampleText(), QColor(90, 20, 20));
    // One channel of each colour is moved. The text goes from 90, 20, 20 to 200, 20, 20 and the
    // background from 240, 248, 255 to 240, 248, 128, so a mix-up of text and background or of
    // channels would show.
    d->findChild<QSlider*>("SliderTred")->setValue(200);
    d->findChild<QSlider*>("SliderBblue")->setValue(128);
    d->doDone();
    test::processEvents();
    EXPECT_FALSE(w->configDialog());
    EXPECT_EQ(LookText(list), QColor(200, 20, 20));
    EXPECT_EQ(LookBackground(child<QWidget>(w, "txtToDo(3)")), QColor(240, 248, 128));
    // The colours on the old window could be in memory only. Opening a new one shows that "Done"
    // stored them in the folder.
    w->CloseScheduleWindow();
    test::processEvents();
    w = open();
    EXPECT_EQ(LookText(child<QWidget>(w, "txtNote")), QColor(200, 20, 20));
    // Compares 16 characters, the length of the name, so anything that follows it in the field
    // does not count.
    EXPECT_EQ(ReadScheduleLook(folder())->FontName.substr(0, 16), "Liberation Serif");
}

// "   Print Schedule && Tasks" prints the day as the window shows it.
TEST_F(ScheduleFrame, PrintingFromTheMenuUsesTheRowsShown) {
    writeSettings();
    const fs::path month = MonthFilePath(folder(), kWed);
    EXPECT_TRUE(AppendItem(month, MakeItem({.tag = kWed,
                                            .time = "9:30:00 AM",
                                            .text = "Dentist",
                                            .category = "Appointment",
                                            .mode = "ALL"})));
    // This row prints as 9:05, a time the call leaves to MakeItem. It was added after the 9:30
    // item and is expected below it, so rows within an hour are not put in order of minutes. Only
    // the first line of its text is shown.
    EXPECT_TRUE(
        AppendItem(month, MakeItem({.tag = kWed, .text = "Budget review\r\nbring figures"})));
    EXPECT_TRUE(AppendItem(RecurringFilePath(folder()), MakeItem({.tag = "EVERYWED",
                                                                  .time = "7:30:00 PM",
                                                                  .text = "Choir practice",
                                                                  .category = "Personal Item"})));
    // Character 0 is the heading and character n is hour n, so the second 1, at position 9, is 9
    // AM. The 7:30 PM item is printed although its hour is off, because recurring items have a
    // section of their own.
    EXPECT_TRUE(WriteHoursMask(folder(), "100000000100000000000000")); // Today's Events and 9 AM
    frmToDo* w = open();
    clickTool(w, "Toolbar3(1)"); // no categories
    clickTool(w, "Toolbar1(5)"); // the To-Do panel hidden still prints
    // A row marked complete keeps the weight of its kind.
    auto* list = child<QTreeView>(w, "ListView1");
    // Counting from 0, the rows are Recurring Items, the choir, a rule, Today's Events, a rule,
    // 9:00 AM, and then the dentist as number 6. The text is asserted before the click so that a
    // shifted list cannot mark the wrong row.
    const QModelIndex dentist = w->rowsModel()->index(6);
    ASSERT_EQ(w->rowsModel()->rows()[6].text(), "9:30    Dentist [Alarm On]");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(dentist).center());
    test::processEvents();
    ASSERT_EQ(w->rowsModel()->rows()[6].picture, RowPicture::Complete);
    child<LimitedTextEdit>(w, "txtToDo(2)")->setStoredText("Call Bob");
    child<LimitedTextEdit>(w, "txtNote")->setStoredText("Bring the\r\nreport");

    choose(w, "mnuPrint");
    // The rules are spaces printed with underline, which gives a line across the page. The padding
    // after the large headings works in the same way.
    const std::string rule(175, ' ');
    struct L {
        std::string text;
        double size;
        bool bold, underline;
    };
    // The order is date, schedule, To-Do list, notes. Each of the six To-Do boxes gets a "___"
    // line even if it is empty, and the line break in the note splits it into two printed lines.
    const std::vector<L> want = {
        {"", 9, false, false},
        {"", 9, false, false},
        {"Wednesday, September 30, 1998", 24, true, false},
        {"Schedule" + std::string(55, ' '), 24, true, true},
        {"", 9, true, false},
        {"Recurring Items", 9, true, false},
        {"7:30 PM Every WED    Choir practice", 9, true, false},
        {rule, 9, false, true},
        {"Today's Events", 9, true, false},
        {rule, 9, false, true},
        {"9:00 AM", 9, true, false},
        {"9:30    Dentist [Alarm On]", 9, false, false},
        {"9:05    Budget review", 9, false, false},
        {rule, 9, false, true},
        {"", 9, false, false},
        {"To Do List" + std::string(53, ' '), 24, true, true},
        {"", 9, false, false},
        {"___ ", 9, false, false},
        {"___ Call Bob", 9, false, false},
        {"___ ", 9, false, false},
        {"___ ", 9, false, false},
        {"___ ", 9, false, false},
        {"___ ", 9, false, false},
        {"", 9, false, false},
        {"Notes" + std::string(61, ' '), 24, true, true},
        {"", 9, false, false},
        {"Bring the", 9, false, false},
        {"report", 9, false, false},
    };
    const auto& lines = rec.printer.lines;
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text.toStdString(), want[i].text);
        EXPECT_EQ(lines[i].font, "Arial");
        EXPECT_EQ(lines[i].size, want[i].size);
        EXPECT_EQ(lines[i].bold, want[i].bold);
        EXPECT_EQ(lines[i].underline, want[i].underline);
        EXPECT_EQ(lines[i].scaleLeft, -800);
    }
    // A single choice of the menu entry is expected to end the document twice.
    EXPECT_EQ(rec.printer.endDocs, 2);
}

// The look's colours are for the text: the scroll bars keep the system's.
TEST_F(ScheduleFrame, TheLooksColoursStayOutOfTheScrollBars) {
    // Pure red and pure blue are far from the usual greys of a scroll bar, so a trace of either
    // can be told apart in the picture taken below.
    ScheduleLookRecord r;
    r.text = {255, 0, 0};
    r.background = {0, 0, 255};
    r.FontName = "Liberation Serif";
    look_ = r.encode();
    writeSettings(); // every hour shown: more rows than the list has room for
    frmToDo* w = open();
    auto* list = child<QTreeView>(w, "ListView1");
    QScrollBar* bar = list->verticalScrollBar();
    // If all rows fitted there would be no bar to examine, and finding no coloured pixels would
    // prove nothing.
    ASSERT_TRUE(bar->isVisible());
    const QImage img = bar->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // A pixel counts if one channel is strong and the other two are weak: 200, 60, 60
            // counts as red, while a grey such as 160, 160, 160 does not. No pixel can meet both
            // conditions.
            const QColor c = img.pixelColor(x, y);
            // The look's red or blue, however the style blends it.
            coloured += (c.red() > 150 && c.green() < 100 && c.blue() < 100) ||
                        (c.blue() > 150 && c.red() < 100 && c.green() < 100);
        }
    EXPECT_EQ(coloured, 0);
    // The picture shows only what is painted at this moment, so the palette is also compared with
    // the application's default for this kind of widget.
    EXPECT_EQ(bar->palette().color(QPalette::ButtonText),
              QApplication::palette(bar).color(QPalette::ButtonText));
    EXPECT_EQ(bar->palette().color(QPalette::WindowText),
              QApplication::palette(bar).color(QPalette::WindowText));
}
