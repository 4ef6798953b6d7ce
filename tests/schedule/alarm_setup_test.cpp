// The alarm set-up dialog and the editor's alarm controls.
#include "editor_fixture.h"

#include "store/fields.h"
#include "support/recording.h"

using namespace kd;
using namespace kd::test;

// Adds the steps the dialog tests share. dialogs refers to the recorder's file dialogs, so an
// answer given there is what the next Browse returns.
class AlarmSetup : public EditorTest {
protected:
    // Starts a new item, gives it a text and turns its alarm on before the set-up button is
    // clicked, because that button is disabled while the alarm is off. The checks are EXPECT and
    // not ASSERT since a fatal check cannot stand in a function that returns a value; a null
    // dialog is still returned to the test.
    frmAlarm* openSetup() {
        newItem(14);
        type("Pick up the parcel");
        click("chkAlarmOn");
        click("butAlarmSetUp");
        frmAlarm* d = setup();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    QLineEdit* soundName(frmAlarm* d) { return in<QLineEdit>(d, "txtSoundName"); }
    QString defaultSound() const {
        return QString::fromStdString((folder() / "vqhelp" / "default.wav").string());
    }
    RecordingFileDialogs& dialogs = rec.fileDialogs;
};

TEST_F(AlarmSetup, SetupIsForAnAlarmThatIsOnAndShowsTheEditorsTimeAndDate) {
    newItem();
    EXPECT_FALSE(ed<QPushButton>("butAlarmSetUp")->isEnabled());
    click("chkAlarmOn");
    EXPECT_TRUE(ed<QPushButton>("butAlarmSetUp")->isEnabled());
    // The minute is moved before the dialog opens, so 9:30 on the label shows that it takes the
    // editor's current time.
    up("scrMinute", 30);
    click("butAlarmSetUp");
    frmAlarm* d = setup();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Kestrelday -- SETUP ALARM");
    EXPECT_EQ(in<QLabel>(d, "lblAlarmTime")->text(), "9:30:00 AM");
    EXPECT_EQ(in<QLineEdit>(d, "txtDate")->text(), "12-21-2026");
    EXPECT_EQ(soundName(d)->text(), defaultSound());
    // One character fewer than the 100 that the stored SoundFile field takes.
    EXPECT_EQ(soundName(d)->maxLength(), 99);
    EXPECT_EQ(in<QPushButton>(d, "Command1")->text(), "...");
    EXPECT_EQ(in<QPushButton>(d, "Command1")->toolTip(), "Browse");
    EXPECT_EQ(in<QCheckBox>(d, "Check1")->text(), "Play Sound ");
    EXPECT_EQ(in<QCheckBox>(d, "chkReminderText")->text(),
              "Display a Popup window with items description.");
    EXPECT_EQ(in<QLabel>(d, "Label2")->text(),
              "Check here if you want Kestrelday to display a popup reminder window with this "
              "items description.");
    EXPECT_EQ(in<QPushButton>(d, "Command2")->text(), "Test");
    EXPECT_EQ(in<QPushButton>(d, "Command4")->text(), "Done");
    EXPECT_TRUE(in<QCheckBox>(d, "Check1")->isChecked());
    EXPECT_TRUE(in<QCheckBox>(d, "chkReminderText")->isChecked());

    // Turning the alarm off forgets a chosen file.
    click(in<QPushButton>(d, "Command4"));
    // The tool tip of butTest shows the file the editor holds. Done has just handed over the
    // default path, and the next click on chkAlarmOn turns the alarm off and puts NONE back.
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), defaultSound());
    click("chkAlarmOn");
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), "NONE");
    EXPECT_FALSE(ed<QPushButton>("butAlarmSetUp")->isEnabled());
}

TEST_F(AlarmSetup, BrowseChoosesAWavFileAndACancelKeepsTheBox) {
    frmAlarm* d = openSetup();
    dialogs.answer(QStringLiteral("/home/me/sounds/chime.wav"));
    click(in<QPushButton>(d, "Command1"));
    EXPECT_EQ(soundName(d)->text(), "/home/me/sounds/chime.wav");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].filter.contains("*.wav"));
    EXPECT_EQ(dialogs.requests[0].startFolder,
              QString::fromStdString((folder() / "vqhelp").string()));

    click(in<QPushButton>(d, "Command1")); // cancelled
    EXPECT_EQ(soundName(d)->text(), "/home/me/sounds/chime.wav");
    // 1 + 120 + 4 makes 125 characters, over the box's limit of 99. The refusal gives the one
    // message counted below; the cancel gave none.
    dialogs.answer("/" + QString(120, 'x') + ".wav"); // too long for the record
    click(in<QPushButton>(d, "Command1"));
    EXPECT_EQ(soundName(d)->text(), "/home/me/sounds/chime.wav");
    EXPECT_EQ(rec.messages.shown.size(), 1u);
}

TEST_F(AlarmSetup, TestPlaysTheSoundAndShowsTheSampleReminder) {
    frmAlarm* d = openSetup();
    click(in<QPushButton>(d, "Command2"));
    EXPECT_EQ(rec.sound.played, QStringList{defaultSound()});
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].title, "Reminder");
    EXPECT_EQ(rec.messages.shown[0].text, "REMINDER.\nPick up the parcel");

    click(in<QCheckBox>(d, "chkReminderText"));
    click(in<QPushButton>(d, "Command2"));
    EXPECT_EQ(rec.sound.played.size(), 2);
    EXPECT_EQ(rec.messages.shown.size(), 1u) << "no sample without the pop-up choice";
}

TEST_F(AlarmSetup, DoneHandsTheFileAndChoicesToTheEditorAndTheCloseBoxDoesNot) {
    frmAlarm* d = openSetup();
    soundName(d)->setText("/snd/ring.wav");
    click(in<QCheckBox>(d, "chkReminderText")); // sound only
    d->close();                                 // the close box: nothing handed over
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), "NONE");
    EXPECT_TRUE(editor()->popup());

    click("butAlarmSetUp");
    // d still points at the dialog: closing hid it, and the same object is shown again with its
    // boxes set from the item.
    EXPECT_TRUE(in<QCheckBox>(d, "chkReminderText")->isChecked()) << "shows the item's choices";
    click(in<QCheckBox>(d, "chkReminderText"));
    click(in<QPushButton>(d, "Command4"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ed<QPushButton>("butTest")->toolTip(), "/snd/ring.wav");

    click("butTest");
    EXPECT_EQ(rec.sound.played, QStringList{"/snd/ring.wav"});
    click("butAlarmSetUp");
    // A name alone clicks the editor's button. The dialog has a Command2 as well, its Test button,
    // which needs in().
    click("Command2"); // "Apply/Done" closes the dialog with the editor
    EXPECT_FALSE(d->isVisible());
    const ScheduleItem r = ReadItem(month("12-21-2026"), 1);
    EXPECT_EQ(r.AlarmMode, "SOUND");
    EXPECT_EQ(r.soundFile(), "/snd/ring.wav");
}

TEST_F(AlarmSetup, TheStoredModeFollowsTheTwoChoices) {
    const struct {
        bool sound, popup;
        const char* mode;
    } cases[] = {
        {true, true, "ALL"}, {true, false, "SOUND"}, {false, true, "MSG"}, {false, false, "NONE"}};
    // Each pass stores one more item in the December file, so ++n is the number of the record just
    // written: 1 to 4 in the loop and 5 after it.
    int n = 0;
    for (const auto& c : cases) {
        frmAlarm* d = openSetup();
        // Both boxes start ticked for a new item, so a click is needed only to turn a choice off.
        if (!c.sound) click(in<QCheckBox>(d, "Check1"));
        if (!c.popup) click(in<QCheckBox>(d, "chkReminderText"));
        click(in<QPushButton>(d, "Command4"));
        click("Command2");
        EXPECT_EQ(ReadItem(month("12-21-2026"), ++n).alarmMode(), c.mode) << c.mode;
    }
    // An empty sound box gives an empty sound file.
    frmAlarm* d = openSetup();
    soundName(d)->clear();
    click(in<QPushButton>(d, "Command4"));
    click("Command2");
    // An empty name is stored as 100 spaces, not as NONE.
    EXPECT_EQ(ReadItem(month("12-21-2026"), ++n).SoundFile, std::string(100, ' '));
}
