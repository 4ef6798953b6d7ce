// The reminder window: its look, its boxes, and what "&Ok" and "Reschedule"
// leave on disk.
#include "alarms/alarm_due.h"
#include "alarms/alarm_list.h"
#include "alarms/reminder_window.h"
#include "platform/window_services.h"
#include "schedule/editor_fixture.h"
#include "store/fields.h"

#include <QAccessible>
#include <QStatusBar>

using namespace kd;
using namespace kd::test;

namespace {

// The items' date tag and, through MonthFilePath, the file they go into both come from this, so
// the two stay in step.
const std::string kToday = "12-21-2026";

class Reminder : public EditorTest {
protected:
    void SetUp() override {
        EXPECT_TRUE(AppendItem(
            file, MakeItem({.tag = kToday, .time = "9:00:00 AM", .text = "first", .mode = "MSG"})));
        EXPECT_TRUE(AppendItem(file, MakeItem({.tag = kToday, .text = "second", .mode = "MSG"})));
        EXPECT_TRUE(AppendItem(file, MakeItem({.tag = kToday, .text = "third", .mode = "ALL"})));
        // The list is built from the month file, so this has to follow the appends; records 1 to 3
        // of the list are then first, second and third.
        BuildAlarmList(state());
    }
    // listRecord counts from 1 in the alarm list, not in the month file. The window gets its data
    // as read at this moment, so a test can change the month file behind it.
    frmReminder* open(int listRecord) {
        return OpenReminder(shell(), ReminderDataOf(ReadItem(state().AlarmListPath, listRecord)));
    }
    // A missing child fails the test with its name, and the result is then null.
    template <class T> T* at(frmReminder* r, const char* name) {
        T* c = r->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void press(frmReminder* r, const char* button) {
        QTest::mouseClick(at<QPushButton>(r, button), Qt::LeftButton);
        processEvents();
    }
    // Looks for the pointer among the open windows without following it, so it can be asked after
    // the window has closed.
    bool isOpen(frmReminder* r) { return shell().windows().openPerRequest().contains(r); }
    static int px(int twips) { return TwipsToPixels(twips); }

    // Set once the base class is there to give folder(), and before SetUp appends to it.
    fs::path file = MonthFilePath(folder(), kToday);
};

} // namespace

TEST_F(Reminder, ShowsTheItemsTimeCategoryAndTextAsLaidOut) {
    frmReminder* r = open(3);
    processEvents();
    EXPECT_EQ(r->windowTitle(), "Kestrelday Schedule Alarm");
    EXPECT_FALSE(r->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(r->size(), QSize(px(6495), px(4620)));
    auto* band = at<QLabel>(r, "lblTime");
    // The time comes with its field's padding: ten characters and two blanks.
    EXPECT_EQ(band->text(), "9:05:00 AM  ");
    EXPECT_EQ(band->geometry(), QRect(px(720), px(240), px(5430), px(480)));
    EXPECT_EQ(band->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(band->font().bold());
    auto* category = at<QLabel>(r, "lblCategory");
    EXPECT_EQ(category->text(), "Meeting");
    EXPECT_EQ(category->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(category->font().pointSizeF(), 12.0);
    EXPECT_EQ(category->mapTo(r, QPoint(0, 0)), QPoint(px(990), px(870)));
    auto* text = at<QPlainTextEdit>(r, "lblReminderText");
    EXPECT_EQ(text->toPlainText(), "third");
    EXPECT_EQ(text->mapTo(r, QPoint(0, 0)), QPoint(px(990), px(1245)));
    EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(text->textCursor().position(), 5) << "the caret after the text";
    EXPECT_FALSE(text->textCursor().hasSelection());

    auto* complete = at<QCheckBox>(r, "Check2");
    EXPECT_EQ(complete->text(), "Mark this item as COMPLETED in my To-Do list.");
    EXPECT_TRUE(complete->isChecked());
    auto* del = at<QCheckBox>(r, "Check1");
    EXPECT_EQ(del->text(), "Delete this item from my To-Do list.");
    // The box exists but lies outside the visible area, so the test ticks it with click(), which
    // needs no mouse position.
    EXPECT_GE(del->y(), r->height()) << "below the lower edge";
    QAccessibleInterface* seenByReaders = QAccessible::queryAccessibleInterface(del);
    ASSERT_NE(seenByReaders, nullptr);
    EXPECT_TRUE(seenByReaders->state().invisible) << "screen readers do not offer it";
    EXPECT_EQ(at<QPushButton>(r, "Command2")->text(), "Reschedule");
    EXPECT_EQ(at<QPushButton>(r, "Command2")->toolTip(),
              "Click here to reschedule this item to another time or day.");
    EXPECT_EQ(at<QPushButton>(r, "Command1")->text(), "&Ok");
    EXPECT_NE(at<QStatusBar>(r, "StatusBar1"), nullptr);

    // Ticking the delete box unticks and locks the complete box; unticking frees it.
    del->click();
    // Check2 began ticked. The first click takes its tick away, and the second frees the box
    // without bringing the tick back.
    EXPECT_FALSE(complete->isChecked());
    EXPECT_FALSE(complete->isEnabled());
    del->click();
    EXPECT_TRUE(complete->isEnabled());
    EXPECT_FALSE(complete->isChecked());

    r->close(); // no close box: only its buttons end it
    processEvents();
    EXPECT_TRUE(isOpen(r));
}

TEST_F(Reminder, OkCompletesDeletesOrLeavesTheItem) {
    // Completed, with the text as edited in the window.
    frmReminder* r = open(2);
    // Typing goes in at the caret, which starts after the text, so "second" becomes "second
    // (done)".
    QTest::keyClicks(at<QPlainTextEdit>(r, "lblReminderText"), " (done)");
    press(r, "Command1");
    EXPECT_FALSE(isOpen(r));
    ScheduleItem s = ReadItem(file, 2);
    EXPECT_EQ(s.Description, padField("second (done)", 225));
    EXPECT_TRUE(s.isComplete());
    EXPECT_EQ(state().CurrentMonthFile, file);

    // Neither box: nothing written.
    const std::string before = test::readFile(file);
    r = open(1);
    at<QCheckBox>(r, "Check2")->click();
    press(r, "Command1");
    // Compares the whole file, so a single changed byte would show.
    EXPECT_EQ(test::readFile(file), before);

    // Deleted: the record goes, the alarm list is rebuilt.
    r = open(1);
    at<QCheckBox>(r, "Check1")->click();
    press(r, "Command1");
    EXPECT_EQ(texts(file), (std::vector<std::string>{"second (done)", "third"}));
    EXPECT_EQ(CountItems(state().AlarmListPath), 2);
    EXPECT_TRUE(rec.messages.shown.empty());
}

TEST_F(Reminder, AStaleKeyFindsItsItemAndAGoneItemIsReported) {
    frmReminder* third = open(3);        // key 3
    frmReminder* second = open(2);       // key 2
    // Goes past the windows, so both keep the keys they were opened with: "third" still says 3 but
    // is now record 2, and "second" says 2 but is record 1.
    DeleteItemRecord(folder(), 1, file); // "first" goes: third is record 2 now
    press(third, "Command1");
    EXPECT_EQ(texts(file), (std::vector<std::string>{"second", "third"}));
    EXPECT_FALSE(ReadItem(file, 1).isComplete()) << "the other item is untouched";
    EXPECT_TRUE(ReadItem(file, 2).isComplete());

    DeleteItemRecord(folder(), 1, file); // and now "second" is gone
    const std::string before = test::readFile(file);
    // With the delete box ticked, a window that settled for some other record would remove
    // "third", the one item left.
    at<QCheckBox>(second, "Check1")->click();
    press(second, "Command1");
    EXPECT_EQ(rec.messages.texts(), QStringList{"This item no longer exists."});
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_FALSE(isOpen(second));
}

TEST_F(Reminder, RescheduleRewritesTheRecordAndHandsItToTheEditor) {
    frmReminder* r = open(2);
    auto* box = at<QPlainTextEdit>(r, "lblReminderText");
    // The prefix "RESCHEDULED -- " takes 15 of the field's 225 characters, which leaves 210: of
    // these 214 the last four are dropped.
    box->setPlainText(QString(214, 'x'));
    // A date unlike the item's, so the later check proves that rescheduling sets it.
    state().SelectedDate = "01-01-2000";
    press(r, "Command2");
    EXPECT_FALSE(isOpen(r));
    EXPECT_EQ(texts(file), (std::vector<std::string>{"first", "third"}));
    const ScheduleItem h = *HeldItem(folder());
    EXPECT_EQ(h.Description, "RESCHEDULED -- " + std::string(210, 'x'));
    EXPECT_TRUE(h.isComplete());
    EXPECT_EQ(h.DateTag, padField(kToday, 25));
    EXPECT_EQ(h.Time, "9:05:00 AM  ");
    EXPECT_EQ(state().SelectedDate, kToday);
    EXPECT_EQ(state().EditRecordNumber, 0);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(text("txtDescription"), "RESCHEDULED -- " + QString(210, 'x'));

    // Cancelled in the editor: back at the end of its file, still rescheduled.
    click("Command1");
    // Two records were left, so the returned item is number 3; comparing the encoded form covers
    // the whole record at once.
    EXPECT_EQ(ReadItem(file, 3).encode(), h.encode());
}

TEST_F(Reminder, OkKeepsEveryCharacterOfALongText) {
    // A rescheduled text fills the whole field: longer than the alarm list
    // keeps in front of the record number.
    std::string text = "RESCHEDULED -- ";
    // Each letter depends on its position, starting with 'p' at 15, so a lost or shifted character
    // shows up. The loop stops at exactly the field's width, leaving no padding.
    while (text.size() < ScheduleItem::kDescriptionWidth)
        text += static_cast<char>('a' + text.size() % 26);
    EXPECT_TRUE(AppendItem(
        file, MakeItem({.tag = kToday, .time = "9:10:00 AM", .text = text, .mode = "MSG"})));
    // SetUp built the list before this item existed, so it has to be built again for record 4 to
    // be there.
    BuildAlarmList(state());
    frmReminder* r = open(4);
    EXPECT_EQ(r->shownText().toStdString(), text);
    EXPECT_EQ(r->data().key.substr(0, 2), "4/") << "the record number stays readable";
    press(r, "Command1");
    const ScheduleItem stored = ReadItem(file, 4);
    EXPECT_EQ(stored.Description, text);
    EXPECT_EQ(stored.Complete, "1");
}
