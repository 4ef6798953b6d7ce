/*
 * Drives the schedule window with mouse clicks, typed keys and menu actions, then checks its rows
 * and boxes as well as the bytes left in the month, recurring, note and task files. The fixture
 * turns a row's text into an index and a click, and reads back what the item editor took and
 * shows. Leaving the window saves its boxes and coming back rebuilds it from the files, so tests
 * change files or the selected date between the two. Rows name items by record number and date
 * tag, so the order of the fixture's appends decides the numbers and offsets expected later.
 */
#include "items.h"
#include "schedule/day_list_model.h"
#include "schedule/frm_hours.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "schedule/schedule_entry.h"
#include "schedule_frame_fixture.h"
#include "shell/windows.h"
#include "store/held_item.h"
#include "store/hours_mask.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/click_on_activation.h"
#include "support/gui_fixture.h"
#include "support/passthrough_storage.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <map>
#include <sys/stat.h>

using namespace kd;
using kd::test::ClickOnActivation;
using kd::test::MakeItem;
using kd::test::readFile;
using kd::test::Tag;
using kd::test::writeFile;

namespace {

using kd::test::kWed;

// Counts the reads of each file name.
class CountingStorage final : public test::PassThroughStorage {
public:
    // Keyed by the bare file name, without its folder. Looking up a name that was not read adds a
    // zero, so a test can compare with 0 directly.
    std::map<std::string, int> reads;

    // Whole and partial reads count alike, and before the call is passed on, so a failed read
    // counts too. A file read in two pieces shows 2 and breaks a "once" check.
    Status readAll(const fs::path& p, std::string& out) override {
        ++reads[p.filename().string()];
        return PassThroughStorage::readAll(p, out);
    }
    Status readAt(const fs::path& p, std::uint64_t o, std::size_t l, std::string& out) override {
        ++reads[p.filename().string()];
        return PassThroughStorage::readAt(p, o, l, out);
    }
};

// The schedule window over a folder holding an installation's settings.
class ScheduleWindow : public test::ScheduleFrame {
protected:
    // Runs before the test body, so the settings are in the folder by the time a test opens the
    // window.
    ScheduleWindow() { writeSettings(); }

    // One file serves the whole month: items of 09-01-1998 and 09-30-1998 share it. A record
    // number is therefore a place in the month's file, not within the day.
    fs::path month() const { return MonthFilePath(folder(), kWed); }

    // What the real editor was handed: the item it took out of its file ("" for
    // none), and the date and hour (0..23) it shows.
    std::string held() const {
        const auto h = HeldItem(folder());
        return h ? h->description() : "";
    }
    // Null until an editor has been created. editorShown and hideEditor allow for that;
    // shownHour24 and shownDate do not, so call those two only once the editor is known to exist.
    frmAddToDoItem* editor() {
        return shell().windows().existingAs<frmAddToDoItem>(win::ItemEditor);
    }
    bool editorShown() { return editor() && editor()->isVisible(); }
    void hideEditor() {
        if (editor()) editor()->hide();
    }
    int shownHour24() {
        // The form holds a 12-hour clock and a PM flag. The remainder turns 12 into 0 before the
        // half day is added: 12 AM gives 0, 12 PM gives 0 + 12 = 12, and 3 PM gives 3 + 12 = 15.
        const ItemForm f = editor()->form();
        return f.hour % 12 + 12 * f.pm;
    }
    std::string shownDate() { return editor()->dateText().toStdString(); }
    fs::path recurring() const { return RecurringFilePath(folder()); }

    QTreeView* list(frmToDo* w) { return w->findChild<QTreeView*>("ListView1"); }
    QStringList rows(frmToDo* w) {
        QStringList out;
        // Taken from the model, not the painted view, so rows scrolled out of sight are included
        // and a position in the result is also the model's row number.
        for (const DayRow& r : w->rowsModel()->rows())
            out << QString::fromLatin1(r.text());
        return out;
    }
    // Matches the whole text, spaces included, and gives the first match or -1. Tests check the
    // result before adding to it, because -1 + 1 would quietly point at row 0.
    int rowOf(frmToDo* w, const QString& text) { return static_cast<int>(rows(w).indexOf(text)); }
    void clickRow(frmToDo* w, int r, Qt::MouseButton b = Qt::LeftButton) {
        QTreeView* v = list(w);
        const QModelIndex i = w->rowsModel()->index(r);
        // Scrolling comes first because visualRect of a row out of sight lies outside the
        // viewport, and the click would miss it. The events processed afterwards let the window
        // finish reacting and repaint before the next step.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), b, {}, v->visualRect(i).center());
        test::processEvents();
    }
    LimitedTextEdit* toDo(frmToDo* w, int i) {
        // Boxes and their marks are numbered from 1, while DayTasks::entries counts from 0: box 3
        // is entries[2].
        return w->findChild<LimitedTextEdit*>(QStringLiteral("txtToDo(%1)").arg(i));
    }
    QToolButton* mark(frmToDo* w, int i) {
        return w->findChild<QToolButton*>(QStringLiteral("toDoCheck(%1)").arg(i));
    }
    LimitedTextEdit* note(frmToDo* w) { return w->findChild<LimitedTextEdit*>("txtNote"); }

    // Three items at 9 AM, one at 3 PM, one of another date, two recurring.
    void fillDay() {
        // The order of these appends matters. In the month file Dentist is record 1, Another day
        // 2, Budget review 3, Call the bank 4 and Sarah's birthday 5; in the recurring file Choir
        // practice is 1, Bowling 2 and Vitamins 3. Tests rely on these numbers, so a new item
        // belongs after the existing ones of its file.
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = kWed,
                                                  .time = "9:30:00 AM",
                                                  .text = "Dentist",
                                                  .category = "Appointment",
                                                  .mode = "ALL"})));
        // Same month, other date: it must not show in the list, yet it takes up record 2 and
        // shifts the numbers of the items after it.
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "09-01-1998",
                                                  .time = "9:00:00 AM",
                                                  .text = "Another day",
                                                  .mode = "SOUND"})));
        // Time and category come from MakeItem's defaults, which the expected rows show as 9:05
        // and Meeting.
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = kWed, .text = "Budget review"})));
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = kWed,
                                                  .time = "9:45:00 AM",
                                                  .text = "Call the bank",
                                                  .category = "Business Item",
                                                  .complete = "1"})));
        // An item at midnight is listed under "Today's Events", not under an hour row.
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = kWed,
                                                  .time = "12:00:00 AM",
                                                  .text = "Sarah's birthday",
                                                  .category = "Birthday"})));
        EXPECT_TRUE(AppendItem(recurring(), MakeItem({.tag = "EVERYWED",
                                                      .time = "7:30:00 PM",
                                                      .text = "Choir practice",
                                                      .category = "Personal Item"})));
        // The shown date is a Wednesday, so this Thursday item must stay out of the recurring rows
        // while the EVERYWED and EVERYDAY ones appear.
        EXPECT_TRUE(AppendItem(recurring(), MakeItem({.tag = "EVERYTHU",
                                                      .time = "7:30:00 PM",
                                                      .text = "Bowling",
                                                      .category = "Personal Item"})));
        EXPECT_TRUE(AppendItem(recurring(), MakeItem({.tag = "EVERYDAY",
                                                      .time = "8:00:00 AM",
                                                      .text = "Vitamins",
                                                      .category = "Reminder Item",
                                                      .mode = "SOUND"})));
    }
};

} // namespace

TEST_F(ScheduleWindow, ShowsTheSelectedDateOnActivation) {
    fillDay();
    frmToDo* w = open();
    EXPECT_EQ(w->objectName(), "frmToDo");
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- SCHEDULE AND TASKS");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Wednesday, September 30, 1998");

    const QStringList r = rows(w);
    // Stops the test here if the list is short, since the fixed indices below would otherwise run
    // past its end.
    ASSERT_GE(r.size(), 8);
    EXPECT_EQ(r[0], "Recurring Items");
    EXPECT_EQ(r[1], "7:30 PM Every WED   (Personal Item)   Choir practice");
    EXPECT_EQ(r[2], "8:00 AM Every DAY   (Reminder Item)   Vitamins [Alarm On]");
    EXPECT_EQ(r[3], "");
    EXPECT_EQ(r[4], "Today's Events");
    EXPECT_EQ(r[5], "12:00  (Birthday)   Sarah's birthday");
    EXPECT_EQ(r[6], "");
    const int nine = rowOf(w, "9:00 AM");
    ASSERT_GT(nine, 0);
    // Items within an hour keep the order of the file, not of the clock: 9:30 is record 1 and so
    // stands before 9:05, which is record 3. The alarm mark appears for the modes ALL and SOUND
    // used in the fixture, and not for the default mode.
    EXPECT_EQ(r[nine + 1], "9:30   (Appointment)   Dentist [Alarm On]");
    EXPECT_EQ(r[nine + 2], "9:05   (Meeting)   Budget review");
    EXPECT_EQ(r[nine + 3], "9:45   (Business Item)   Call the bank");
    EXPECT_EQ(r[nine + 4], "");
    EXPECT_EQ(r.last(), "");
    EXPECT_EQ(r[r.size() - 2], "11:00 PM");
    // Each row's tool tip is its text.
    const QModelIndex i = w->rowsModel()->index(nine + 1);
    EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), r[nine + 1]);

    // The list follows the files each time the window is activated.
    leave(w);
    EXPECT_TRUE(AppendItem(
        month(),
        MakeItem(
            {.tag = kWed, .time = "9:50:00 AM", .text = "Later addition", .category = "Other"})));
    comeBack(w);
    // This position held the blank row that closes the 9 AM group. The new item is the last record
    // of the file, so it lands after the three others and pushes the blank down by one.
    EXPECT_EQ(rows(w)[nine + 4], "9:50   (Other)   Later addition");
}

// A session that never activates a window (no seat): every activation and
// deactivation is lost on the way.
class NoActivations final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning true stops the event before it reaches its receiver; anything else passes
        // through, so showing and painting still work.
        return e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate ||
               e->type() == QEvent::ActivationChange;
    }
};

TEST_F(ScheduleWindow, ShownWithoutEverBeingActivatedItStillFills) {
    fillDay();
    NoActivations none;
    // Installed on the application, and before the window is created, so the filter also sees the
    // events of windows that do not exist yet.
    qApp->installEventFilter(&none);
    auto* w = qobject_cast<frmToDo*>(shell().windows().show(win::Schedule));
    ASSERT_TRUE(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    test::processEvents();
    // The filter stays until the window is exposed and its events are processed. The rows checked
    // below therefore cannot come from an activation.
    qApp->removeEventFilter(&none);
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Wednesday, September 30, 1998");
    EXPECT_EQ(w->findChild<QComboBox*>("cmbDisplayCriteria")->currentText(), "ALL ITEMS");
    EXPECT_TRUE(rows(w).contains("9:30   (Appointment)   Dentist [Alarm On]"));
    EXPECT_EQ(w->loadedDate(), kWed);
}

TEST_F(ScheduleWindow, RefreshReadsEachFileOnceAndRebuildsTheAlarmListOnlyAfterAChange) {
    fillDay();
    frmToDo* w = open(); // showing 09-30-1998; its first refresh built today's list
    // Builds are compared with this starting count, because opening the window has already built
    // the list.
    const int builds = state().AlarmListBuilds;
    const std::string todays = "dsch122026.vqd";
    {
        // The counter lives only within its block, so each refresh is measured from zero and the
        // file work between blocks is not counted.
        CountingStorage counting;
        w->RefreshDayView();
        EXPECT_EQ(counting.reads["dsch091998.vqd"], 1);
        EXPECT_EQ(counting.reads["dschEVERYDAY.vqd"], 1);
        EXPECT_EQ(counting.reads["glob.vqc"], 1);
        EXPECT_EQ(counting.reads["dtask091998.vqd"], 1);
        EXPECT_EQ(counting.reads["dnote091998.vqd"], 1);
        EXPECT_EQ(counting.reads[todays], 0) << "nothing changed: no build";
        EXPECT_EQ(state().AlarmListBuilds, builds);
        // Even without a build, the refresh leaves CurrentMonthFile at today's month and not at
        // the month on show.
        EXPECT_EQ(state().CurrentMonthFile, MonthFilePath(folder(), "12-21-2026"));
    }
    // A change to an item, then a refresh of another date: the build reads
    // today's month file, the recurring file is read once for both.
    EXPECT_TRUE(AppendItem(MonthFilePath(folder(), "12-21-2026"), MakeItem({.tag = "12-21-2026",
                                                                            .time = "4:00:00 PM",
                                                                            .text = "Call home",
                                                                            .category = "Other",
                                                                            .mode = "SOUND"})));
    {
        CountingStorage counting;
        w->RefreshDayView();
        EXPECT_EQ(counting.reads["dschEVERYDAY.vqd"], 1);
        EXPECT_EQ(counting.reads[todays], 1);
        EXPECT_EQ(state().AlarmListBuilds, builds + 1);
        // Compares the first nine characters, the length of "Call home", so whatever fills the
        // rest of the field does not matter.
        EXPECT_EQ(ReadItem(folder() / "data" / "today.vqd", 1).Description.substr(0, 9),
                  "Call home");
    }
    // Showing today after a change: both files once, for the rows and the list.
    ScheduleItem done = ReadItem(MonthFilePath(folder(), "12-21-2026"), 1);
    done.Complete = "1";
    // Written while no counter is alive, so only the refresh is counted below. Rewriting a record
    // in place has to count as a change just as an append does, or the alarm list would keep the
    // item as incomplete.
    EXPECT_TRUE(WriteItem(MonthFilePath(folder(), "12-21-2026"), 1, done));
    state().SelectedDate = "12-21-2026";
    {
        CountingStorage counting;
        w->RefreshDayView();
        EXPECT_EQ(counting.reads["dschEVERYDAY.vqd"], 1);
        EXPECT_EQ(counting.reads[todays], 1);
        EXPECT_EQ(state().AlarmListBuilds, builds + 2);
        EXPECT_EQ(ReadItem(folder() / "data" / "today.vqd", 1).Complete, "1");
    }
}

TEST_F(ScheduleWindow, MenusAndDisplayChoices) {
    frmToDo* w = open();
    const QList<QAction*> menus = w->menuBar()->actions();
    ASSERT_GE(menus.size(), 5);
    EXPECT_EQ(menus[0]->menu()->objectName(), "mnuVQ");
    EXPECT_EQ(menus[0]->text(), "Kestrelday");

    auto* criteria = w->findChild<QComboBox*>("cmbDisplayCriteria");
    ASSERT_TRUE(criteria);
    QStringList entries;
    for (int i = 0; i < criteria->count(); ++i)
        entries << criteria->itemText(i);
    // The two entries in capitals are views and not categories. They are sorted in with the rest,
    // so INCOMPLETE ITEMS stands between Holiday and Lunch/Dinner Date, and code that needs an
    // entry should look it up by text and not by position.
    EXPECT_EQ(entries, (QStringList{"ALL ITEMS",
                                    "Anniversary",
                                    "Appointment",
                                    "Birthday",
                                    "Business Item",
                                    "Event",
                                    "Expenditure",
                                    "Holiday",
                                    "INCOMPLETE ITEMS",
                                    "Lunch/Dinner Date",
                                    "Meeting",
                                    "Note",
                                    "Other",
                                    "Out of Town",
                                    "Personal Day",
                                    "Personal Item",
                                    "Reminder Item",
                                    "Sick Day",
                                    "To-Do Item",
                                    "Urgent Item",
                                    "Vacation",
                                    "Work Schedule"}));
    EXPECT_EQ(criteria->currentText(), "ALL ITEMS");
    EXPECT_EQ(criteria->toolTip(), "Current view");
    criteria->setFocus();
    QTest::keyClicks(criteria, "Meeting");
    // Typing a category's name with the focus in the box must not change the view: a choice is
    // made from the list.
    EXPECT_EQ(criteria->currentText(), "ALL ITEMS");
}

TEST_F(ScheduleWindow, ChoosingACriterionRebuildsTheList) {
    fillDay();
    frmToDo* w = open();
    auto* criteria = w->findChild<QComboBox*>("cmbDisplayCriteria");
    criteria->showPopup();
    QAbstractItemView* view = criteria->view();
    // The popup's rows match the combo box's indices, so findText gives the row to click.
    // Scrolling to it first puts it inside the popup's viewport.
    const QModelIndex meeting = view->model()->index(criteria->findText("Meeting"), 0);
    view->scrollTo(meeting);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(meeting).center());
    test::processEvents();
    EXPECT_EQ(criteria->currentText(), "Meeting");
    const QStringList r = rows(w);
    EXPECT_TRUE(r.contains("9:05   (Meeting)   Budget review"));
    EXPECT_FALSE(r.contains("9:30   (Appointment)   Dentist [Alarm On]"));
    // The blank row directly follows the "Recurring Items" header: a group's header stays even
    // when the criterion leaves it without items.
    EXPECT_EQ(r[1], ""); // no recurring Meeting items
}

// A screen reader's "toggle" flips a switch's button alone: the window acts
// on it as on a click.
TEST_F(ScheduleWindow, ShowSwitchesToggledWithoutTheMouseActAsClicked) {
    fillDay();
    frmToDo* w = open();
    const int nine = rowOf(w, "9:00 AM");
    const auto toggle = [w](const char* name) {
        QAction* a = w->findChild<QAction*>(name);
        QToolButton* b = nullptr;
        // widgetForAction gives null for a toolbar that does not hold the action, so the loop ends
        // up with the button from the toolbar that does.
        for (QToolBar* t : w->findChildren<QToolBar*>())
            if (auto* found = qobject_cast<QToolButton*>(t->widgetForAction(a))) b = found;
        // Inside a lambda a failed ASSERT leaves only the lambda. The test body goes on, and the
        // checks after the call then fail as well.
        ASSERT_TRUE(b) << name;
        // toggle() changes the checked state and emits toggled, but not clicked. A window that
        // listened for clicks alone would leave the menu entry and the rows as they were.
        b->toggle();
        test::processEvents();
    };
    toggle("Toolbar3(1)");
    EXPECT_FALSE(w->findChild<QAction*>("mnuShowCategories")->isChecked());
    // Without its category the row keeps its time, spacing and alarm mark. Toolbar3(1) governs the
    // category, Toolbar3(2) the alarm mark and Toolbar3(3) the time.
    EXPECT_EQ(rows(w)[nine + 1], "9:30    Dentist [Alarm On]");
    toggle("Toolbar3(2)");
    EXPECT_EQ(rows(w)[nine + 1], "9:30    Dentist");
    toggle("Toolbar3(1)");
    EXPECT_TRUE(w->findChild<QAction*>("mnuShowCategories")->isChecked());
    EXPECT_EQ(rows(w)[nine + 1], "9:30   (Appointment)   Dentist");
}

TEST_F(ScheduleWindow, ShowSwitchesAndTheirMenuEntries) {
    fillDay();
    frmToDo* w = open();
    auto* cats = w->findChild<QAction*>("mnuShowCategories");
    auto* times = w->findChild<QAction*>("mnuShowTimes");
    EXPECT_TRUE(cats->isChecked());
    const int nine = rowOf(w, "9:00 AM");

    clickTool(w, "Toolbar3(1)");
    EXPECT_FALSE(w->findChild<QAction*>("Toolbar3(1)")->isChecked());
    EXPECT_FALSE(cats->isChecked());
    EXPECT_EQ(rows(w)[nine + 1], "9:30    Dentist [Alarm On]");

    clickTool(w, "Toolbar3(2)");
    EXPECT_EQ(rows(w)[nine + 1], "9:30    Dentist");

    // Works in the opposite direction from the clicks above: the menu entry is triggered and the
    // toolbar button has to follow. Both must agree, whichever of them was used.
    times->trigger(); // the menu entry releases the times switch
    test::processEvents();
    EXPECT_FALSE(w->findChild<QAction*>("Toolbar3(3)")->isChecked());
    EXPECT_FALSE(times->isChecked());
    // With all three switches released, only the item's text is left. The row index still holds
    // because the switches change the text of rows and not their number.
    EXPECT_EQ(rows(w)[nine + 1], "Dentist");
    EXPECT_EQ(rows(w)[1], "Choir practice");

    cats->trigger();
    test::processEvents();
    EXPECT_TRUE(w->findChild<QAction*>("Toolbar3(1)")->isChecked());
    // Category without time has its own spacing: no leading blanks, and two spaces before the
    // text.
    EXPECT_EQ(rows(w)[nine + 1], "(Appointment)  Dentist");
}

TEST_F(ScheduleWindow, LeftClickFlipsCompleteOnDiskAndOnlyThatPicture) {
    fillDay();
    frmToDo* w = open();
    const int dentist = rowOf(w, "9:30   (Appointment)   Dentist [Alarm On]");
    ASSERT_GT(dentist, 0);
    // The pictures are copied before the click, because the model's rows change under it and could
    // not serve as the earlier state.
    std::vector<RowPicture> before;
    for (const DayRow& r : w->rowsModel()->rows())
        before.push_back(r.picture);
    const std::string fileBefore = readFile(month());

    clickRow(w, dentist);
    EXPECT_EQ(ReadItem(month(), 1).Complete, "1");
    std::string want = fileBefore;
    // Dentist is record 1, so its 392 bytes start at offset 0 and its complete flag is the byte at
    // 386. Comparing whole files shows that the click changed that one byte and nothing in the
    // records behind it.
    want[386] = '1';
    EXPECT_EQ(readFile(month()), want);
    for (int i = 0; i < static_cast<int>(before.size()); ++i)
        EXPECT_EQ(w->rowsModel()->rows()[i].picture,
                  i == dentist ? RowPicture::Complete : before[i])
            << i;

    clickRow(w, dentist);
    // The second click has to restore the exact original bytes, so the flag goes back to the
    // character it had before.
    EXPECT_EQ(readFile(month()), fileBefore);
    EXPECT_EQ(w->rowsModel()->rows()[dentist].picture, RowPicture::Incomplete);

    // A recurring row's item flips as well; its row loses its picture.
    clickRow(w, 1);
    EXPECT_EQ(ReadItem(recurring(), 1).Complete, "1");
    EXPECT_EQ(w->rowsModel()->rows()[1].picture, RowPicture::None);

    // Header and hour rows change nothing.
    const std::string rec = readFile(recurring());
    // Neither row stands for a record. A click handled by row number alone could flip the flag of
    // some unrelated item, so both files are compared in full.
    clickRow(w, 0);
    clickRow(w, rowOf(w, "9:00 AM"));
    EXPECT_EQ(readFile(month()), fileBefore);
    EXPECT_EQ(readFile(recurring()), rec);
}

TEST_F(ScheduleWindow, ACompletedItemStaysInIncompleteViewUntilTheNextRefresh) {
    fillDay();
    frmToDo* w = open();
    auto* criteria = w->findChild<QComboBox*>("cmbDisplayCriteria");
    criteria->setFocus();
    criteria->setCurrentIndex(criteria->findText("INCOMPLETE ITEMS"));
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The signal is sent by hand so that the window rebuilds its list.
    emit criteria->activated(criteria->currentIndex());
    test::processEvents(); // the rebuilt list is drawn before the user clicks it
    const QString dentist = "9:30   (Appointment)   Dentist [Alarm On]";
    ASSERT_GE(rowOf(w, dentist), 0);
    EXPECT_LT(rowOf(w, "9:45   (Business Item)   Call the bank"), 0);
    clickRow(w, rowOf(w, dentist));
    // The click updates the file and the row's picture but does not filter the list again, so the
    // row stays where the user clicked it. RefreshDayView reads the flag from the file and then
    // leaves the item out.
    EXPECT_GE(rowOf(w, dentist), 0);
    w->RefreshDayView();
    EXPECT_LT(rowOf(w, dentist), 0);
}

TEST_F(ScheduleWindow, DeleteAsksAndLaterRecordsMoveUp) {
    fillDay();
    frmToDo* w = open();
    const std::string before = readFile(month());

    // Having no selection and having an hour row selected must both end in the plain notice,
    // without a question, since neither names an item.
    clickTool(w, "Toolbar1(3)"); // nothing selected
    list(w)->selectionModel()->select(w->rowsModel()->index(rowOf(w, "9:00 AM")),
                                      QItemSelectionModel::ClearAndSelect);
    clickTool(w, "Toolbar1(3)");
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_EQ(rec.messages.shown[0].text, "You can't delete the selected item.");
    EXPECT_FALSE(rec.messages.shown[0].question);
    EXPECT_EQ(rec.messages.shown[1].text, "You can't delete the selected item.");

    const int budget = rowOf(w, "9:05   (Meeting)   Budget review");
    list(w)->selectionModel()->select(w->rowsModel()->index(budget),
                                      QItemSelectionModel::ClearAndSelect);
    // The answer is set before the click because the question is asked and answered while the
    // click is being handled.
    rec.messages.answer(false);
    clickTool(w, "Toolbar1(3)");
    ASSERT_EQ(rec.messages.shown.size(), 3u);
    EXPECT_TRUE(rec.messages.shown[2].question);
    EXPECT_EQ(rec.messages.shown[2].text,
              "Delete this item\r\n\r\n9:05   (Meeting)   Budget review\r\n\r\nARE YOU SURE?");
    EXPECT_EQ(readFile(month()), before);

    rec.messages.answer(true);
    w->findChild<QAction*>("mnuDelete")->trigger();
    test::processEvents();
    // Records are 392 bytes long, so record 3 fills bytes 784 to 1175. The expected file is what
    // comes before 2 * 392 joined to what starts at 3 * 392: the gap is closed, not blanked.
    EXPECT_EQ(readFile(month()), before.substr(0, 2 * 392) + before.substr(3 * 392));
    EXPECT_FALSE(rows(w).contains("9:05   (Meeting)   Budget review"));
    const int bank = rowOf(w, "9:45   (Business Item)   Call the bank");
    ASSERT_GT(bank, 0);
    // A key is the record number, a slash and the date tag. The rows must be rebuilt after a
    // delete, because each record behind the deleted one has a new number: the birthday goes from
    // 5 to 4 in the same way.
    EXPECT_EQ(w->rowsModel()->rows()[bank].key(), "3/" + Tag(kWed)); // was record 4
    EXPECT_EQ(w->rowsModel()->rows()[rowOf(w, "12:00  (Birthday)   Sarah's birthday")].key(),
              "4/" + Tag(kWed));
}

TEST_F(ScheduleWindow, AReadOnlyFileRefusesTheChangeAndTheUserIsToldWhy) {
    fillDay();
    const fs::path notes = NoteFilePath(folder(), kWed);
    // Creates an empty note file so that there is something to make read-only; the later check
    // that it is still empty depends on it.
    writeFile(notes, "");
    ::chmod(month().c_str(), 0444);
    ::chmod(notes.c_str(), 0444);
    // Mode 0444 still lets both files be read, so the window fills as usual and only the writes
    // are refused.
    const std::string before = readFile(month());
    frmToDo* w = open();

    list(w)->selectionModel()->select(
        w->rowsModel()->index(rowOf(w, "9:05   (Meeting)   Budget review")),
        QItemSelectionModel::ClearAndSelect);
    rec.messages.answer(true);
    w->findChild<QAction*>("mnuDelete")->trigger();
    test::processEvents();
    // The first message is the question and the second is the refusal, which names the file and
    // the reason. The user confirms before the write is tried.
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    EXPECT_EQ(rec.messages.shown[1].text, "Unable to delete\r\n\r\n" +
                                              QString::fromStdString(month().string()) +
                                              " is read-only");
    EXPECT_EQ(readFile(month()), before);

    // The note box's save on leaving was silent.
    QTest::keyClicks(note(w), "Not kept");
    // Drops the two messages of the delete, so the count after leaving covers the note's save
    // alone.
    rec.messages.shown.clear();
    leave(w);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_TRUE(rec.messages.shown[0].text.contains(QString::fromStdString(
        notes.string() + ": could not be saved (is read-only); the change is not in it.")))
        << rec.messages.shown[0].text.toStdString();
    comeBack(w);
    leave(w);
    EXPECT_EQ(rec.messages.shown.size(), 1u) << "told once";
    EXPECT_EQ(readFile(notes), "");
    ::chmod(month().c_str(), 0644);
    ::chmod(notes.c_str(), 0644);
}

TEST_F(ScheduleWindow, RightClickOpensTheRow) {
    fillDay();
    clock().set({{2026, 12, 21}, 14, 20, 0});
    frmToDo* w = open();
    // A leftover number that matches none of the records opened below, so a click that failed to
    // set it would be noticed.
    state().EditRecordNumber = 7;

    // Read before the clicks, because opening the item takes it out of its file and record 1 would
    // then be another item or none.
    const std::string recurringText = ReadItem(recurring(), 1).description();
    clickRow(w, rowOf(w, "9:05   (Meeting)   Budget review"), Qt::RightButton);
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(held(), "Budget review");
    EXPECT_EQ(state().EditRecordNumber, 3);
    // The editor removes the item from the file while it holds it: five records become four.
    // Opening another item has to put the first one back, or it would be lost.
    EXPECT_EQ(ReadAllItems(month()).size(), 4u);
    clickRow(w, 1, Qt::RightButton); // a recurring item
    EXPECT_EQ(held(), recurringText);
    EXPECT_EQ(state().EditRecordNumber, 1);
    EXPECT_EQ(ReadAllItems(month()).size(), 5u); // Budget review went back to the end

    struct Case {
        const char* row;
        int hour24;
    };
    // An hour row passes its own hour to the new item, and "Today's Events" stands for midnight,
    // 0. "Recurring Items" has no hour of its own, so the current one is used: the clock reads
    // 14:20, which gives 14.
    const Case cases[] = {{"3:00 PM", 15},
                          {"Today's Events", 0},
                          {"12:00 PM", 12},
                          {"11:00 AM", 11},
                          {"Recurring Items", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Hidden before each click, so a visible editor afterwards proves that this click opened
        // it.
        hideEditor();
        clickRow(w, rowOf(w, c.row), Qt::RightButton);
        EXPECT_TRUE(editorShown());
        EXPECT_EQ(shownHour24(), c.hour24);
        EXPECT_EQ(shownDate(), kWed);
        EXPECT_EQ(held(), "");
        // 0 stands for an item that has no record yet, as opposed to 1 and up for one taken from a
        // file.
        EXPECT_EQ(state().EditRecordNumber, 0);
    }
    // A blank row opens nothing.
    hideEditor();
    clickRow(w, 3, Qt::RightButton);
    EXPECT_EQ(rows(w)[3], "");
    EXPECT_FALSE(editorShown());

    // "Edit " on a row that names no item does nothing; on an item it edits.
    // The editor moved items between the files: the list is rebuilt first.
    comeBack(w);
    list(w)->selectionModel()->select(w->rowsModel()->index(rowOf(w, "3:00 PM")),
                                      QItemSelectionModel::ClearAndSelect);
    clickTool(w, "Toolbar1(2)");
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(held(), "");
    list(w)->selectionModel()->select(
        w->rowsModel()->index(rowOf(w, "12:00  (Birthday)   Sarah's birthday")),
        QItemSelectionModel::ClearAndSelect);
    clickTool(w, "Toolbar1(2)");
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(held(), "Sarah's birthday");
    // The birthday was appended fifth. Taking out record 3 moved it up to 4, and Budget review's
    // return put that item behind it at 5.
    EXPECT_EQ(state().EditRecordNumber, 4); // Budget review went back to the end
    // "New " with an hour row selected takes its hour.
    comeBack(w);
    list(w)->selectionModel()->select(w->rowsModel()->index(rowOf(w, "3:00 PM")),
                                      QItemSelectionModel::ClearAndSelect);
    hideEditor();
    clickTool(w, "Toolbar1(1)");
    EXPECT_TRUE(editorShown());
    // The button takes the hour from the selected row and not from the clock, which would have
    // given 14.
    EXPECT_EQ(shownHour24(), 15);
}

TEST_F(ScheduleWindow, ANewItemRequestIsServedOnActivation) {
    clock().set({{2026, 12, 21}, 16, 5, 0});
    // The request and the record number are set before the window exists, as when another part of
    // the program asks for a new item and then shows the schedule.
    state().NewItemRequested = 1;
    state().EditRecordNumber = 3;
    // The editor comes up in front of the window.
    auto* w = qobject_cast<frmToDo*>(shell().windows().show(win::Schedule));
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    test::processEvents();
    QWidget* editor = shell().windows().existing(win::ItemEditor);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    // The request is used up when it is served; left at 1, the next activation would open the
    // editor again.
    EXPECT_EQ(state().NewItemRequested, 0);
    EXPECT_EQ(shownDate(), kWed);
    // The date comes from the day on show and the hour from the clock, which reads 16:05. The old
    // record number 3 is replaced by 0, so the new item is not taken for an edit of that record.
    EXPECT_EQ(shownHour24(), 16);
    EXPECT_EQ(state().EditRecordNumber, 0);

    // The global menu's new item here is the window's own, for the shown date.
    hideEditor();
    w->findChild<QAction*>("mnuGlNewScheduleItem")->trigger();
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(shownDate(), kWed);
    EXPECT_EQ(state().NewItemRequested, 0);
}

TEST_F(ScheduleWindow, ToDoAndNoteAreWrittenUnderTheLoadedDate) {
    state().SelectedDate = "05-12-1999";
    frmToDo* w = open();
    QTest::keyClicks(note(w), "Pick up the parcel");
    QTest::keyClicks(toDo(w, 1), "Buy milk");
    QTest::mouseClick(mark(w, 1), Qt::LeftButton);
    // Checks that a mark is stored on its own and does not depend on its box having text.
    QTest::mouseClick(mark(w, 2), Qt::LeftButton); // a mark without text
    EXPECT_TRUE(mark(w, 1)->isChecked());
    leave(w);

    const fs::path notes = folder() / "data" / "dnote051999.vqd";
    const fs::path tasks = folder() / "data" / "dtask051999.vqd";
    // The record is the 10-character date, 550 characters of text and 50 more blanks. The text has
    // 18 characters, so 550 - 18 + 50 = 582 blanks follow it and the file is 610 bytes long.
    EXPECT_EQ(readFile(notes),
              "05-12-1999" + std::string("Pick up the parcel") + std::string(550 - 18 + 50, ' '));
    const std::string t = readFile(tasks);
    ASSERT_EQ(t.size(), 710u);
    // The offsets fit a 10-character date followed by seven slots of 99 characters, with slot 0
    // left unused: box 1 starts at 10 + 99 = 109, and the marks start at 10 + 7 * 99 = 703.
    EXPECT_EQ(t.substr(109, 8), "Buy milk");
    // One character for each of the seven slots: a blank for the unused slot 0, then 1 for boxes 1
    // and 2 and 0 for boxes 3 to 6.
    EXPECT_EQ(t.substr(703), " 110000");

    // The calendar moves the date while the window is in the back.
    state().SelectedDate = "05-13-1999";
    comeBack(w);
    EXPECT_EQ(note(w)->toPlainText(), "");
    EXPECT_EQ(w->loadedDate(), "05-13-1999");
    // Set before the window is left, so the save runs with 05-13 loaded and 05-12 selected. If it
    // went by SelectedDate, the empty boxes would overwrite the stored note and tasks of 05-12.
    state().SelectedDate = "05-12-1999";
    leave(w);
    comeBack(w);
    EXPECT_EQ(note(w)->toPlainText(), "Pick up the parcel");
    EXPECT_EQ(toDo(w, 1)->toPlainText(), "Buy milk");
    EXPECT_TRUE(mark(w, 2)->isChecked());

    // Closing saves for the loaded date even when SelectedDate has moved on.
    QTest::keyClicks(toDo(w, 3), "Water plants");
    state().SelectedDate = "06-01-1999";
    clickTool(w, "Toolbar4(2)");
    test::processEvents();
    // Closing takes the window out of the shell's list, so w is not used from here on and the
    // results are read from the files.
    EXPECT_FALSE(shell().windows().existing(win::Schedule));
    EXPECT_EQ(LoadDayTasks(folder(), "05-12-1999").entries[2], "Water plants");
    EXPECT_FALSE(fs::exists(folder() / "data" / "dtask061999.vqd"));
    // Still a single record of 710 bytes: the save replaced the one for 05-12, and the visit to
    // 05-13 with empty boxes added none.
    EXPECT_EQ(readFile(tasks).size(), 710u);
}

TEST_F(ScheduleWindow, ARefreshFromTheWindowKeepsWhatWasTyped) {
    fillDay();
    frmToDo* w = open();
    QTest::keyClicks(toDo(w, 2), "Typed before the refresh");
    QTest::keyClicks(note(w), "A note");
    clickTool(w, "Toolbar3(1)");
    EXPECT_EQ(toDo(w, 2)->toPlainText(), "Typed before the refresh");
    EXPECT_EQ(note(w)->toPlainText(), "A note");
    // The text is on disk although the window was not left. The refresh loads the boxes from the
    // files again, so it has to save them first, or the typed text would be gone.
    EXPECT_EQ(LoadDayTasks(folder(), kWed).entries[1], "Typed before the refresh");
    EXPECT_EQ(LoadDayNote(folder(), kWed), "A note");
}

TEST_F(ScheduleWindow, BoxesHoldNoMoreThanTheirRecords) {
    frmToDo* w = open();
    QTest::keyClicks(toDo(w, 1), QString(100, 'x'));
    // One character fewer than typed, which is exactly the length of a task's slot in the record.
    EXPECT_EQ(toDo(w, 1)->toPlainText(), QString(99, 'x'));

    // Pasted text is cut; a line break takes two of the 550.
    QApplication::clipboard()->setText(QString(300, 'a') + "\n" + QString(300, 'b'));
    note(w)->setFocus();
    QTest::keySequence(note(w), QKeySequence::Paste);
    // A line break is stored as a carriage return and a line feed, so 300 + 2 leaves 550 - 302 =
    // 248 of the second part. The box shows the break as one character, which makes its plain text
    // one shorter than storedText.
    EXPECT_EQ(note(w)->toPlainText(), QString(300, 'a') + "\n" + QString(248, 'b'));
    EXPECT_EQ(note(w)->storedText().size(), 550u);
    QTest::keyClicks(note(w), "more");
    // At the limit further typing is dropped; it must not push out text that is already there.
    EXPECT_EQ(note(w)->storedText().size(), 550u);
    leave(w);
    EXPECT_EQ(LoadDayNote(folder(), kWed), std::string(300, 'a') + "\r\n" + std::string(248, 'b'));
    EXPECT_EQ(LoadDayTasks(folder(), kWed).entries[0], std::string(99, 'x'));
}

TEST_F(ScheduleWindow, ClearListEmptiesTheBoxesUntilTheNextSave) {
    frmToDo* w = open();
    QTest::keyClicks(toDo(w, 4), "Something");
    QTest::mouseClick(mark(w, 4), Qt::LeftButton);
    leave(w);
    comeBack(w);
    const std::string stored = readFile(TaskFilePath(folder(), kWed));
    w->findChild<QAction*>("mnuClear")->trigger();
    EXPECT_EQ(toDo(w, 4)->toPlainText(), "");
    EXPECT_FALSE(mark(w, 4)->isChecked());
    // Clearing touches the boxes alone. The stored tasks survive until a save writes the empty
    // boxes over them.
    EXPECT_EQ(readFile(TaskFilePath(folder(), kWed)), stored);
    leave(w);
    EXPECT_EQ(LoadDayTasks(folder(), kWed), DayTasks{});
    // The day's record is blanked in place and not removed, so the file keeps its 710 bytes.
    EXPECT_EQ(readFile(TaskFilePath(folder(), kWed)).size(), 710u);
}

TEST_F(ScheduleWindow, PanelSwitchesShowAndHideTheToDoListAndNotes) {
    frmToDo* w = open();
    QWidget* panel = w->findChild<QWidget*>("ToDoFrame");
    EXPECT_TRUE(panel->isVisible());
    // The to-do panel is hidden by its button and shown again by its menu entry, the notes are
    // hidden by their entry, and each time the partner control must show the same state.
    clickTool(w, "Toolbar1(5)");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(w->findChild<QAction*>("mnuShowToDo")->isChecked());
    w->findChild<QAction*>("mnuShowNotes")->trigger();
    EXPECT_FALSE(note(w)->isVisible());
    EXPECT_FALSE(w->findChild<QAction*>("Toolbar1(6)")->isChecked());
    w->findChild<QAction*>("mnuShowToDo")->trigger();
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ScheduleWindow, DisplayHoursDialogRebuildsTheDay) {
    fillDay();
    frmToDo* w = open();
    ASSERT_GE(rowOf(w, "9:00 AM"), 0);
    clickTool(w, "Toolbar2(1)");
    frmHours* h = w->hoursDialog();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->windowTitle(), "Schedule Hours");
    // The boxes count from 1 for midnight, so box n stands for hour n - 1 and box 10 is 9:00 AM.
    // The mask counts from 0, which puts the cleared digit at index 9, behind nine ones.
    QTest::mouseClick(h->box(10), Qt::LeftButton); // untick 9:00 AM
    QTest::mouseClick(h->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(ReadHoursMask(folder()), "111111111011111111111111");
    EXPECT_LT(rowOf(w, "9:00 AM"), 0);
    // Hiding an hour hides its items too: they are not moved under a neighbouring hour.
    EXPECT_FALSE(rows(w).contains("9:05   (Meeting)   Budget review"));
    EXPECT_GE(rowOf(w, "10:00 AM"), 0);
}

TEST_F(ScheduleWindow, TodaysAlarmListFollowsAChangeAtTheNextRefresh) {
    const fs::path today = folder() / "data" / "today.vqd";
    // A stale list of exactly one record. If the build appended to it, the count below would be 2,
    // and if it did nothing, the date tag would be wrong.
    writeFile(today, std::string(392, 'x'));
    const fs::path todays = MonthFilePath(folder(), "12-21-2026");
    EXPECT_TRUE(AppendItem(todays, MakeItem({.tag = "12-21-2026",
                                             .time = "4:00:00 PM",
                                             .text = "Call home",
                                             .category = "Other",
                                             .mode = "SOUND"})));
    frmToDo* w = open(); // showing 09-30-1998
    // The alarm list is built last, for today whatever the window shows.
    EXPECT_EQ(state().CurrentMonthFile, todays);
    ASSERT_EQ(CountItems(today), 1);
    EXPECT_EQ(ReadItem(today, 1).dateTag(), "12-21-2026");
    leave(w);
    EXPECT_TRUE(AppendItem(todays, MakeItem({.tag = "12-21-2026",
                                             .time = "5:00:00 PM",
                                             .text = "Walk",
                                             .category = "Other",
                                             .mode = "SOUND"})));
    // Selecting today makes the activation show the same month file that the alarm list is built
    // from, so the change has to reach both.
    state().SelectedDate = "12-21-2026";
    comeBack(w);
    EXPECT_EQ(CountItems(today), 2);
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Monday, December 21, 2026");
}

TEST_F(ScheduleWindow, ViewScheduleHereMovesToTodayAtOnce) {
    frmToDo* w = open();
    QTest::keyClicks(note(w), "For the thirtieth");
    w->findChild<QAction*>("mnuGlViewSchedule")->trigger();
    test::processEvents();
    EXPECT_EQ(state().SelectedDate, "12-21-2026");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Monday, December 21, 2026");
    // The note was typed while 09-30-1998 was loaded, so it must be saved under that date before
    // the boxes are filled for today.
    EXPECT_EQ(LoadDayNote(folder(), kWed), "For the thirtieth");
    EXPECT_EQ(note(w)->toPlainText(), "");
}

TEST_F(ScheduleWindow, ARowWhoseRecordMovedIsNotChanged) {
    fillDay();
    frmToDo* w = open();
    const int budget = rowOf(w, "9:05   (Meeting)   Budget review");
    list(w)->selectionModel()->select(w->rowsModel()->index(budget),
                                      QItemSelectionModel::ClearAndSelect);
    // Another program removes record 1 while the list still shows record 3.
    DeleteItemRecord(folder(), 1, month());
    const std::string after = readFile(month());
    rec.messages.answer(true);
    clickTool(w, "Toolbar1(3)");
    // After the other deletion record 3 is Call the bank and Budget review is record 2. Deleting
    // by the remembered number alone would remove the wrong item, so the file must be left as it
    // was even though the answer is yes.
    EXPECT_EQ(readFile(month()), after);
    EXPECT_EQ(w->rowsModel()->rows()[rowOf(w, "9:05   (Meeting)   Budget review")].key(),
              "2/" + Tag(kWed)); // the list shows the files as they are now

    DeleteItemRecord(folder(), 1, month());
    const std::string later = readFile(month());
    clickRow(w, rowOf(w, "9:05   (Meeting)   Budget review")); // now record 1
    // The row still says record 2, which is now Call the bank, while Budget review is record 1.
    // The click must not flip the bank's flag.
    EXPECT_EQ(readFile(month()), later);
}

TEST_F(ScheduleWindow, AClickChangesOnlyTheItemDrawnUnderThePointer) {
    fillDay();
    frmToDo* w = open();
    QTreeView* v = list(w);
    const int dentist = rowOf(w, "9:30   (Appointment)   Dentist [Alarm On]");
    // Kept as a point and not as a row, since the test is about which item the same place on
    // screen stands for after the list has changed.
    const QPoint at = v->visualRect(w->rowsModel()->index(dentist)).center();

    // While another window is in front, the dentist leaves its file (the
    // editor took it out): the rows below it move up by one.
    leave(w);
    DeleteItemRecord(folder(), 1, month());
    const std::string before = readFile(month());
    // Set up before comeBack, because that call brings the activation on which the click is to
    // arrive.
    ClickOnActivation click(w, v->viewport(), at);
    comeBack(w);
    // Confirms that the rows did move under the point. Without this the unchanged file below would
    // prove nothing.
    ASSERT_EQ(w->rowsModel()->text(v->indexAt(at).row()), "9:05   (Meeting)   Budget review");
    EXPECT_EQ(readFile(month()), before);
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(held(), "");

    // Once drawn, the same place names the item shown there now.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    // With the dentist's record gone, Another day is record 1 and Budget review, now at this
    // place, is record 2.
    EXPECT_EQ(ReadItem(month(), 2).Complete, "1");

    // Pressed on one row and let go over another: nothing.
    const std::string now = readFile(month());
    const QPoint next = v->visualRect(w->rowsModel()->index(dentist + 1)).center();
    // Press and release are sent separately because mouseClick would put both at the same point.
    // Only a press and release on the same row may count as a click.
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, next);
    EXPECT_EQ(readFile(month()), now);
}

TEST_F(ScheduleWindow, AClickBelowTheRowsChangesNothing) {
    // Nine zeros, a one and fourteen zeros leave 9:00 AM as the single hour on show, so the rows
    // end well above the bottom of the list and leave empty space to click. It is written before
    // the window opens and reads the mask.
    EXPECT_TRUE(WriteHoursMask(folder(), std::string(9, '0') + "1" + std::string(14, '0')));
    fillDay();
    frmToDo* w = open();
    QTreeView* v = list(w);
    const int budget = rowOf(w, "9:05   (Meeting)   Budget review");
    ASSERT_GT(budget, 0);
    // Clicking a real row first gives the list a recent row. If a click on empty space fell back
    // to that one, it would flip the flag to its earlier value and the file comparison would show
    // it.
    clickRow(w, budget);
    ASSERT_EQ(ReadItem(month(), 3).Complete, "1");
    const std::string before = readFile(month());

    const QRect last = v->visualRect(w->rowsModel()->index(w->rowsModel()->rowCount() - 1));
    // One row's height below the last row. The two checks that follow make sure the point is still
    // inside the viewport and belongs to no row.
    const QPoint below(last.center().x(), last.bottom() + last.height());
    ASSERT_LT(below.y(), v->viewport()->height());
    ASSERT_FALSE(v->indexAt(below).isValid());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, below);
    test::processEvents();
    EXPECT_EQ(readFile(month()), before);
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(held(), "");
}
