// The item editor window: its controls, the rules of its boxes, and what
// saving, cancelling and loading do to the files.
#include "editor_fixture.h"

#include "platform/launch.h"
#include "shell/option_bar.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "store/fields.h"

#include <QApplication>
#include <QClipboard>

using namespace kd;
using namespace kd::test;

namespace {
// The tests use this both as a record's date tag and, through month(), to reach the file that
// holds it. A different weekday or month would break the expected "Monday" label, the checks at
// the December end of the month spinner, and the alarm list counts.
const std::string kToday = "12-21-2026"; // the fake clock's Monday
} // namespace

class ItemEditor : public EditorTest {};

TEST_F(ItemEditor, ANewItemShowsItsControlsWithTheirCaptionsAndLimits) {
    // The argument is an hour on the 24-hour clock. The editor splits it into a 12-hour box and an
    // AM/PM box, so 15 shows as 3, 00 and PM, and 0 shows as 12 AM.
    newItem(15);
    frmAddToDoItem* w = editor();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Kestrelday -- SCHEDULE ITEM");
    // Without the hint the title bar offers no close button. The system can still ask the window
    // to close, and a later test shows that this counts as a cancel.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);

    // The AM/PM spinner is a number too: 0 stands for AM and 1 for PM. The other ranges are the
    // values shown in the boxes.
    const struct {
        const char* name;
        int lo, hi;
    } spinners[] = {{"scrMonth", 1, 12}, {"scrDay", 1, 31},    {"scrYear", 1995, 2099},
                    {"scrHour", 1, 12},  {"scrMinute", 0, 59}, {"scrAmPm", 0, 1}};
    for (const auto& s : spinners) {
        Spinner* sp = ed<Spinner>(s.name);
        EXPECT_EQ(sp->minimum(), s.lo) << s.name;
        EXPECT_EQ(sp->maximum(), s.hi) << s.name;
    }
    EXPECT_EQ(text("txtMonth"), "12");
    EXPECT_EQ(text("txtDay"), "21");
    EXPECT_EQ(text("txtYear"), "2026");
    EXPECT_EQ(text("Label7(3)"), "Monday");
    EXPECT_EQ(text("txtHour"), "3");
    EXPECT_EQ(text("txtMinute"), "00");
    EXPECT_EQ(text("txtAmPm"), "PM");
    EXPECT_EQ(text("lblAlarmTime"), "3:00:00 PM");
    EXPECT_EQ(text("Combo1"), "To-Do Item");
    EXPECT_EQ(text("txtDescription"), "");

    QStringList recur;
    auto* cmbRecur = ed<QComboBox>("cmbRecur");
    for (int i = 0; i < cmbRecur->count(); ++i)
        recur << cmbRecur->itemText(i);
    // Comparing whole lists pins the order as well as the wording, so an entry added or moved has
    // to be changed here too.
    EXPECT_EQ(recur,
              QStringList({"Once", "Every Day", "Every Monday", "Every Tuesday", "Every Wednesday",
                           "Every Thursday", "Every Friday", "Every Saturday", "Every Sunday"}));
    EXPECT_EQ(cmbRecur->currentText(), "Once");
    QStringList cats;
    auto* combo1 = ed<QComboBox>("Combo1");
    for (int i = 0; i < combo1->count(); ++i)
        cats << combo1->itemText(i);
    EXPECT_EQ(cats.size(), 20);
    // QStringList sorts by character code, capitals before small letters. A new category has to go
    // in at its sorted place, and the count of 20 has to follow.
    QStringList sorted = cats;
    sorted.sort();
    EXPECT_EQ(cats, sorted);

    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"Command3", "Apply/Continue",
         "Applies this item and keeps this window open for entry of additional items"},
        {"Command2", "Apply/Done", "Applies this Item and exits this window"},
        {"Command1", "&Cancel", ""},
        {"Command4", "&Help", ""},
        {"chkAlarmOn", "On/Off", "Turn Alarm ON/OFF"},
        {"butAlarmSetUp", "Setup", "Set up Alarm Properties for this Item"},
        {"butTest", "Test", "NONE"},
        {"chkComplete", "Mark item as \"Complete\"", ""},
    };
    for (const auto& b : buttons) {
        // QAbstractButton is the common base of push buttons and check boxes, so one lookup serves
        // the whole table. text() returns the caption with its ampersand, which is why the
        // mnemonics are spelled out.
        auto* c = ed<QAbstractButton>(b.name);
        EXPECT_EQ(c->text(), b.caption) << b.name;
        EXPECT_EQ(c->toolTip(), b.tip) << b.name;
        EXPECT_FALSE(c->accessibleName().isEmpty()) << b.name;
    }
    EXPECT_FALSE(ed<QCheckBox>("chkAlarmOn")->isChecked());
    EXPECT_FALSE(ed<QPushButton>("butAlarmSetUp")->isEnabled());
    // The box exists but sits at or below the window's bottom edge, so a new item cannot be marked
    // complete by sight.
    EXPECT_GE(ed<QCheckBox>("chkComplete")->y(), w->height()) << "out of sight";
    // Record numbers start at 1, so 0 can mean that no stored record is being edited.
    EXPECT_EQ(state().EditRecordNumber, 0);
}

TEST_F(ItemEditor, SpinnersStopAtTheirEndsAndTheBoxesRefuseTypedText) {
    newItem(9);
    up("scrMonth"); // December stays December: no wrap to January
    EXPECT_EQ(text("txtMonth"), "12");
    down("scrMonth");
    EXPECT_EQ(text("txtMonth"), "11");
    up("scrMinute", 3);
    EXPECT_EQ(text("txtMinute"), "03");
    // From 3, five steps down would reach -2. The spinner stops at 0 and does not wrap round to
    // 58.
    down("scrMinute", 5);
    EXPECT_EQ(text("txtMinute"), "00");
    up("scrAmPm", 2);
    EXPECT_EQ(text("txtAmPm"), "PM");
    // From 9, five steps up would reach 14. The box stops at 12.
    up("scrHour", 5);
    EXPECT_EQ(text("txtHour"), "12");

    // 7 and 1999 lie within their spinners' ranges, so it is the typing itself that is refused,
    // not a bad value.
    QTest::keyClicks(ed<QLineEdit>("txtMonth"), "7");
    QTest::keyClicks(ed<QLineEdit>("txtYear"), "1999");
    QTest::keyClicks(ed<QLineEdit>("txtDay"), "x");
    // A combo box normally jumps to the entry that starts with the typed letters. Here the choice
    // has to stay as it was.
    QTest::keyClicks(ed<QComboBox>("cmbRecur"), "Every");
    QTest::keyClicks(ed<QComboBox>("Combo1"), "Meeting");
    EXPECT_EQ(text("txtMonth"), "11");
    EXPECT_EQ(text("txtYear"), "2026");
    EXPECT_EQ(text("txtDay"), "21");
    EXPECT_EQ(text("cmbRecur"), "Once");
    EXPECT_EQ(text("Combo1"), "To-Do Item");
    // The arrow keys in a box step its spinner.
    QTest::keyClick(ed<QLineEdit>("txtMonth"), Qt::Key_Up);
    EXPECT_EQ(text("txtMonth"), "12");
}

TEST_F(ItemEditor, ADayTheMonthCannotHaveFoldsBackToTheFirst) {
    // The editor takes its date from SelectedDate when the new item is prepared, so this has to be
    // set before newItem().
    state().SelectedDate = "01-31-2000";
    newItem();
    // An impossible date becomes the first of the month now shown, not that month's last day:
    // 02-31 turns into 02-01, not 02-29.
    up("scrMonth"); // 01-31 -> 02-31 folds
    EXPECT_EQ(text("txtMonth") + "-" + text("txtDay") + "-" + text("txtYear"), "02-01-2000");
    EXPECT_EQ(text("Label7(3)"), "Tuesday");
    // The fold left the day at 1, so 28 steps reach 29, which February has in the leap year 2000.
    up("scrDay", 28); // 02-29-2000 is a real date
    EXPECT_EQ(text("txtDay"), "29");
    down("scrYear"); // 02-29-1999 is not
    EXPECT_EQ(text("txtMonth") + "-" + text("txtDay") + "-" + text("txtYear"), "02-01-1999");
    EXPECT_EQ(text("Label7(3)"), "Monday");
}

TEST_F(ItemEditor, TheTimeTextShowsDailyEventForTwelveAm) {
    newItem(0);
    EXPECT_EQ(text("txtHour"), "12");
    EXPECT_EQ(text("lblAlarmTime"), "Daily Event");
    up("scrMinute", 5);
    EXPECT_EQ(text("lblAlarmTime"), "12:05:00 AM") << "a minute change shows the time";
    up("scrAmPm");
    EXPECT_EQ(text("lblAlarmTime"), "12:05:00 PM");
    down("scrAmPm");
    // The minutes still stand at 5 here. A change of AM/PM looks at the hour alone and shows
    // "Daily Event" for twelve AM, while a change of the minute writes out the time. The same
    // values can therefore show either text, depending on which spinner moved last.
    EXPECT_EQ(text("lblAlarmTime"), "Daily Event");
    // From 12 the hour steps down to 11 and the half of the day stays AM. The five minutes, hidden
    // behind "Daily Event" until now, show again.
    down("scrHour");
    EXPECT_EQ(text("lblAlarmTime"), "11:05:00 AM");
}

TEST_F(ItemEditor, TheDescriptionHoldsAtMost214CharactersAndNamesTheTitle) {
    newItem();
    type("Lunch with Ann");
    QTest::keyClick(ed<QPlainTextEdit>("txtDescription"), Qt::Key_Return);
    type("at noon");
    // The title follows the first line of the description; what comes after the line break is left
    // out.
    EXPECT_EQ(text("lblTitle"), "Lunch with Ann");
    EXPECT_EQ(text("txtDescription"), "Lunch with Ann\nat noon");

    auto* box = ed<QPlainTextEdit>("txtDescription");
    box->clear();
    type(QString(213, 'a'));
    // 213 characters plus two for the break make 215, one over the limit, so the key does nothing.
    // A single letter still fits.
    QTest::keyClick(box, Qt::Key_Return); // a line break is two characters on disk
    EXPECT_EQ(text("txtDescription"), QString(213, 'a'));
    type("bc");
    // The "b" is the 214th character and the "c" would be the next, so only the first of the two
    // arrives.
    EXPECT_EQ(text("txtDescription"), QString(213, 'a') + "b") << "the 215th is refused";

    box->clear();
    type(QString(200, 'a'));
    QApplication::clipboard()->setText(QString(40, 'p'));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // A paste that is too long is cut, not refused: 200 characters are there, 14 places are left,
    // and the other 26 of the 40 are dropped.
    EXPECT_EQ(text("txtDescription"), QString(200, 'a') + QString(14, 'p'));
}

TEST_F(ItemEditor, EditItemTakesTheRecordOutIntoTheScratchFile) {
    const fs::path may = month("05-12-1999");
    EXPECT_TRUE(AppendItem(
        may,
        MakeItem({.tag = "05-12-1999", .text = "first", .mode = "ALL", .sound = "/snd/bell.wav"})));
    ScheduleItem second = MakeItem({.tag = "05-12-1999",
                                    .time = "10:30:00 PM",
                                    .text = "Dentist\r\nbring card   ",
                                    .mode = "SOUND",
                                    .sound = "/snd/bell.wav"});
    second.Category = "Appointment";
    second.Complete = "1";
    // The category was set without padding, so the comparisons below go through encode(), which
    // brings records to their form on disk.
    EXPECT_TRUE(AppendItem(may, second));
    EXPECT_TRUE(AppendItem(
        may,
        MakeItem({.tag = "05-12-1999", .text = "third", .mode = "ALL", .sound = "/snd/bell.wav"})));

    EditItem(shell(), 2, may);
    EXPECT_EQ(test::readFile(held()), second.encode());
    // Taking a record out closes the gap: "third" was record 3 and is now record 2. A number noted
    // before the call may point to another item after it.
    EXPECT_EQ(texts(may), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(state().EditRecordNumber, 2);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(text("txtMonth") + "-" + text("txtDay") + "-" + text("txtYear"), "05-12-1999");
    EXPECT_EQ(text("lblAlarmTime"), "10:30:00 PM");
    // A line break is a carriage return and line feed on disk but a single newline in the box, and
    // the spaces at the end are dropped on loading.
    EXPECT_EQ(text("txtDescription"), "Dentist\nbring card");
    EXPECT_EQ(text("lblTitle"), "Dentist");
    EXPECT_EQ(text("Combo1"), "Appointment");
    EXPECT_EQ(text("cmbRecur"), "Once");
    EXPECT_TRUE(ed<QCheckBox>("chkAlarmOn")->isChecked());
    EXPECT_TRUE(ed<QPushButton>("butAlarmSetUp")->isEnabled());
    // The Test button's tip carries the path of the item's sound file, or "NONE" when there is
    // none.
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), "/snd/bell.wav");
    EXPECT_TRUE(ed<QCheckBox>("chkComplete")->isChecked());

    // Saved unchanged: the same record again, now at the end; nothing held.
    click("Command2");
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_FALSE(fs::exists(held()));
    ScheduleItem back = second;
    // The trailing spaces were lost when the text was loaded, so the expected record has to lose
    // them as well.
    back.Description = "Dentist\r\nbring card";
    EXPECT_EQ(ReadItem(may, 3).encode(), back.encode());
}

TEST_F(ItemEditor, ARecurringItemShowsTheSelectedDateAndItsChoice) {
    EXPECT_TRUE(AppendItem(recurring(), MakeItem({.tag = "EVERYWED",
                                                  .time = "9:15:00 AM",
                                                  .text = "standup",
                                                  .sound = "/snd/bell.wav"})));
    EditItem(shell(), 1, recurring());
    // The tag EVERYWED holds no date, so the boxes show the selected date instead. They are
    // disabled, because a date means nothing to an item that recurs.
    EXPECT_EQ(text("txtMonth") + "-" + text("txtDay") + "-" + text("txtYear"),
              QString::fromStdString(kToday));
    EXPECT_EQ(text("cmbRecur"), "Every Wednesday");
    EXPECT_FALSE(ed<QLineEdit>("txtMonth")->isEnabled());
    EXPECT_FALSE(ed<Spinner>("scrYear")->isEnabled());
    EXPECT_FALSE(ed<QCheckBox>("chkAlarmOn")->isChecked());
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), "NONE");
    click("Command3");
    ScheduleItem same = MakeItem(
        {.tag = "EVERYWED", .time = "9:15:00 AM", .text = "standup", .sound = "/snd/bell.wav"});
    same.SoundFile = "NONE"; // no alarm: no sound file
    // The saved copy is record 1 again because taking the item out had left the file empty.
    EXPECT_EQ(ReadItem(recurring(), 1).encode(), same.encode());

    // A dated item loaded next is shown as "Once", not as the earlier choice.
    EXPECT_TRUE(AppendItem(
        month(kToday),
        MakeItem({.tag = kToday, .text = "dated", .mode = "ALL", .sound = "/snd/bell.wav"})));
    EditItem(shell(), 1, month(kToday));
    // The window was left open by Apply/Continue, so the earlier choice and the disabled date
    // boxes would carry over if loading did not set them afresh.
    EXPECT_EQ(text("cmbRecur"), "Once");
    EXPECT_TRUE(ed<QLineEdit>("txtMonth")->isEnabled());
}

TEST_F(ItemEditor, EditItemRefusesWhatItCannotOpen) {
    EXPECT_TRUE(AppendItem(
        month(kToday),
        MakeItem({.tag = kToday, .text = "only", .mode = "ALL", .sound = "/snd/bell.wav"})));
    EXPECT_TRUE(AppendItem(
        month(kToday),
        MakeItem({.tag = kToday, .text = "held", .mode = "ALL", .sound = "/snd/bell.wav"})));
    EditItem(shell(), 2, month(kToday)); // the editor holds "held"
    // Dropping earlier messages lets the list below be compared whole, with one entry for each
    // refused call.
    rec.messages.shown.clear();
    const std::string before = test::readFile(month(kToday));
    EditItem(shell(), 0, month(kToday));
    // Two records were written but one is held, so the file has one. Were the held item put back
    // before the number was checked, record 2 would exist and this call would succeed.
    EditItem(shell(), 2, month(kToday)); // beyond the end
    state().SelectedDate.clear();
    // Record 1 does exist; the empty SelectedDate alone makes this call fail.
    EditItem(shell(), 1, month(kToday));
    EXPECT_EQ(rec.messages.texts(),
              QStringList({"Unable to Access.", "Unable to Access.", "Unable to Access."}));
    EXPECT_EQ(test::readFile(month(kToday)), before);
    EXPECT_EQ(HeldItem(folder())->description(), "held") << "a refused call changes nothing";
}

TEST_F(ItemEditor, SaveItemChecksCategoryAndDescriptionAndStaysOpen) {
    newItem();
    click("Command2");
    EXPECT_EQ(rec.messages.texts(), QStringList{"Please enter a description."});
    type("something");
    // Index -1 leaves the box without a choice. The description is filled in by now, so the
    // category is the one thing missing.
    ed<QComboBox>("Combo1")->setCurrentIndex(-1);
    click("Command2");
    EXPECT_EQ(rec.messages.texts().last(), "Please specify a category.");
    EXPECT_TRUE(editor()->isVisible());
    // A missing file and a file without records both count as nothing saved. The existence test
    // comes first so that CountItems is not asked about a missing file.
    EXPECT_FALSE(fs::exists(month(kToday)) && CountItems(month(kToday)) > 0);
}

TEST_F(ItemEditor, SavingBuildsTheRecordFromWhatIsShown) {
    newItem(0);
    type("Every wednesday at midnight");
    choose("cmbRecur", "Every Wednesday");
    click("Command3"); // Apply/Continue: the window stays
    EXPECT_TRUE(editor()->isVisible());
    ScheduleItem r = ReadItem(recurring(), 1);
    EXPECT_EQ(r.DateTag, padField("EVERYWED", 25));
    // The window shows "Daily Event" for this hour, but the record stores the real time. Each text
    // field is filled up to its fixed width.
    EXPECT_EQ(r.Time, padField("12:00:00 AM", 12));
    EXPECT_EQ(r.Category, padField("To-Do Item", 24));
    EXPECT_EQ(r.SoundFile, padField("NONE", 100));
    EXPECT_EQ(r.Complete, "0");
    EXPECT_EQ(r.AlarmMode, "NONE ");

    choose("cmbRecur", "Once");
    choose("Combo1", "Meeting");
    down("scrHour", 3); // 12 -> 9
    up("scrMinute", 5);
    up("scrAmPm");
    click("chkAlarmOn");
    // Nothing is typed between the applies: Apply/Continue leaves the description in its box, or
    // these saves would be refused for want of one.
    click("Command3");
    click("Command3"); // a second apply appends a second copy
    r = ReadItem(month(kToday), 1);
    // The record starts with the date tag and the time, 25 + 12 = 37 characters.
    EXPECT_EQ(r.encode().substr(0, 37), padField(kToday, 25) + padField("9:05:00 PM", 12));
    EXPECT_EQ(r.Category, padField("Meeting", 24));
    // Switching the alarm on without visiting its setup gives both sound and message, which is
    // stored as "ALL" filled to five characters.
    EXPECT_EQ(r.AlarmMode, "ALL  ");
    EXPECT_EQ(CountItems(month(kToday)), 2);

    // The alarm list followed: today's item is in slot 1.
    EXPECT_EQ(state().AlarmSlots[0], "9:05:00 PM  ");
    // Both copies of the Meeting item are listed. The Wednesday item is not, since today is a
    // Monday.
    EXPECT_EQ(CountItems(folder() / "data" / "today.vqd"), 2);
}

TEST_F(ItemEditor, CancelPutsTheTakenOutRecordBackAtTheEndOfItsFile) {
    const fs::path f = month(kToday);
    for (const char* t : {"a", "b", "c"})
        EXPECT_TRUE(AppendItem(
            f, MakeItem({.tag = kToday, .text = t, .mode = "ALL", .sound = "/snd/bell.wav"})));
    const ScheduleItem b = ReadItem(f, 2);
    EditItem(shell(), 2, f);
    type(" changed"); // edits are dropped by the cancel
    click("Command1");
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_FALSE(fs::exists(held()));
    EXPECT_EQ(texts(f), (std::vector<std::string>{"a", "c", "b"}));
    // The cancel puts back the record as it was taken out, not what the boxes show, so the bytes
    // match.
    EXPECT_EQ(ReadItem(f, 3).encode(), b.encode());

    // Cancelling a new item puts nothing anywhere.
    newItem();
    type("never saved");
    click("Command1");
    EXPECT_EQ(texts(f), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(ItemEditor, AHeldItemGoesBackBeforeAnotherIsTakenOrANewOneStarted) {
    const fs::path f = month(kToday);
    for (const char* t : {"a", "b", "c"})
        EXPECT_TRUE(AppendItem(
            f, MakeItem({.tag = kToday, .text = t, .mode = "ALL", .sound = "/snd/bell.wav"})));
    EditItem(shell(), 1, f); // holds a
    EditItem(shell(), 1, f); // a goes back to the end, then b is taken
    // The first take leaves b, c. Putting a back gives b, c, a, and taking record 1 then leaves c,
    // a.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(HeldItem(folder())->description(), "b");
    EXPECT_EQ(text("txtDescription"), "b");

    // Preparing without showing leaves the open editor as it is.
    PrepareNewItem(shell(), {kToday, 15, false});
    EXPECT_EQ(text("txtDescription"), "b");
    // The held record has to stay too. Putting it back here would leave the open editor showing an
    // item that is already in the file, and saving it would make a second copy.
    EXPECT_TRUE(HeldItem(folder()).has_value());

    newItem();
    EXPECT_EQ(texts(f), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_FALSE(fs::exists(held()));
    type("new");
    click("Command2");
    EXPECT_EQ(texts(f), (std::vector<std::string>{"c", "a", "b", "new"}));

    // A close asked for by the system is a cancel.
    EditItem(shell(), 1, f);
    editor()->close();
    EXPECT_FALSE(editor()->isVisible());
    // Record 1 was c, so the file held a, b, new while the editor was open, and the close appended
    // c.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"a", "b", "new", "c"}));
}

TEST_F(ItemEditor, AnItemHeldWhenTheProgramDiedIsPutBackAtTheNextStart) {
    const fs::path f = month(kToday);
    for (const char* t : {"a", "b", "c"})
        EXPECT_TRUE(AppendItem(
            f, MakeItem({.tag = kToday, .text = t, .mode = "ALL", .sound = "/snd/bell.wav"})));
    EditItem(shell(), 2, f);
    ASSERT_TRUE(fs::exists(held()));
    // The process ends with the editor open: no window runs its closing code.
    shell_.reset();
    processEvents();
    // At this point b is in the scratch file and nowhere else, so that file must outlive the
    // shell.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"a", "c"}));

    shell_ = std::make_unique<Shell>();
    // The windows have to be registered before one can be asked for by name, and startup needs the
    // option bar.
    RegisterWindows(*shell_);
    auto* bar = shell_->windows().instanceAs<frmOptionBar>(win::OptionBar);
    RunStartup(*shell_, *bar, folder());
    // Startup may leave these timers running; stopping them keeps a late tick from changing the
    // state checked below.
    bar->alarmTimer()->stop();
    bar->splashTimer()->stop();
    EXPECT_EQ(texts(f), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_FALSE(fs::exists(held()));
    // All three items are dated today and have an alarm, so a count of 2 would mean the list was
    // built without the returned one.
    EXPECT_EQ(CountItems(folder() / "data" / "today.vqd"), 3) << "back in the alarm list too";
}

TEST_F(ItemEditor, HelpOpensTheLocalHelpPage) {
    writeFile(folder() / "vqhelp" / "index.html", "<html></html>");
    newItem();
    click("Command4");
    // This stops the test if nothing was opened, because the next line reads the first entry.
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0], QUrl::fromLocalFile(LocalHelpPage()));
}

TEST_F(ItemEditor, SavingAnUnchangedItemKeepsItsAlarm) {
    struct Case {
        const char* mode;
        bool alarmOn, playSound, popup;
    };
    // MSG is the message alone, SOUND the sound alone and ALL both. NONE switches the alarm off
    // but leaves both choices on, so that switching it on later gives ALL.
    const Case cases[] = {{"MSG", true, false, true},
                          {"SOUND", true, true, false},
                          {"ALL", true, true, true},
                          {"NONE", false, true, true}};
    const fs::path f = month(kToday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_TRUE(AppendItem(f, MakeItem({.tag = kToday,
                                            .text = "Call the bank",
                                            .mode = c.mode,
                                            .sound = c.alarmOn ? "/snd/bell.wav" : "NONE"})));
        EditItem(shell(), 1, f);
        EXPECT_EQ(ed<QCheckBox>("chkAlarmOn")->isChecked(), c.alarmOn);
        EXPECT_EQ(editor()->playSound(), c.playSound);
        EXPECT_EQ(editor()->popup(), c.popup);
        click("Command2");
        ASSERT_EQ(CountItems(f), 1);
        // The mode is stored filled with spaces to five characters, so they are trimmed before
        // comparing.
        EXPECT_EQ(trimRight(ReadItem(f, 1).AlarmMode), c.mode);
        // Each case loads and reads record 1, so the file has to be empty again before the next
        // one.
        DeleteItemRecord(folder(), 1, f);
    }
}
