// A due message alarm's desktop notification, sent to a small notification
// service on a private bus, and its "OK" and "Reschedule"; the reminder's
// place on the screen; an alarm sound that nothing can play.
#include "alarms/alarm_due.h"
#include "alarms/alarms_entry.h"
#include "alarms/reminder_window.h"
#include "platform/notifications_qt.h"
#include "schedule/editor_fixture.h"
#include "support/private_bus.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QDBusMessage>
#include <QScreen>

using namespace kd;
using namespace kd::test;

namespace {

const std::string kToday = "12-21-2026";

// Joins the alarm clock to a fake notification service over a private bus, so the messages really
// travel while the desktop's own service is left alone.
class ReminderNotification : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.running()) << "dbus-daemon is needed (scripts/deps.sh installs it)";
        ASSERT_TRUE(fake.registered());
        // The reminders reach the notifier through the shared services; it is a member of the
        // fixture and so outlives the test body.
        services().notifications = &notifications;
        QApplication::setWindowIcon(pictures::AppIcon()); // as the program's start does
    }
    // Rebuilds the list after each item, so an alarm can also be added in the middle of a test,
    // after the clock has ticked.
    void addAlarm(const char* time, const char* text, const char* mode = "MSG") {
        EXPECT_TRUE(
            AppendItem(file, MakeItem({.tag = kToday, .time = time, .text = text, .mode = mode})));
        BuildAlarmList(state());
    }
    QList<frmReminder*> reminders() {
        QList<frmReminder*> out;
        for (QWidget* w : shell().windows().openPerRequest())
            if (auto* r = qobject_cast<frmReminder*>(w)) out.append(r);
        return out;
    }
    // Runs events until the condition holds (or a generous while passes).
    template <class F> bool until(F done) {
        // Waits at most 500 rounds of 10 ms, about five seconds, and less when the condition holds
        // sooner. The condition is asked once more at the end, so one that came true in the last
        // round still counts.
        for (int i = 0; i < 500 && !done(); ++i) {
            processEvents();
            QThread::msleep(10);
        }
        return done();
    }
    frmReminder* alarmAt(int hour, int minute) {
        clock().set({{2026, 12, 21}, hour, minute, 0});
        // The count before the tick tells a new reminder from one still open. The result is null
        // when none opened, and the last one when several did.
        const qsizetype before = reminders().size();
        RunAlarmClockTick(shell());
        return reminders().size() > before ? reminders().last() : nullptr;
    }

    fs::path file = MonthFilePath(folder(), kToday);
    // Members are built in the order they are declared, and the fake service and the notifier both
    // take their connections from the bus, so it has to stand before them.
    PrivateBus bus;
    FakeNotifications fake{bus.connect("fake-service")};
    QtNotifications notifications{bus.connect("program")};
};

} // namespace

TEST_F(ReminderNotification, ADueAlarmSendsOneNotificationWithTheItemsTimeFirstLineAndIcon) {
    addAlarm("9:05:00 AM", "Dentist <Dr. Lee> & co\r\nbring the card");
    frmReminder* r = alarmAt(9, 5);
    ASSERT_NE(r, nullptr);
    // The call crosses the bus, so it arrives some time after the tick that sent it.
    ASSERT_TRUE(until([&] { return fake.calls.size() == 1; }));
    const FakeNotifications::Call& c = fake.calls[0];
    EXPECT_EQ(c.appName, "Kestrelday");
    EXPECT_EQ(c.appIcon, "kestrelday");
    EXPECT_EQ(c.summary, "Kestrelday Schedule Alarm");
    // The body has the time without its padding and the text up to the first line break; the card
    // on the second line is left out.
    EXPECT_EQ(c.body, "9:05:00 AM\nDentist &lt;Dr. Lee&gt; &amp; co") << "markup is escaped";
    // The list goes in pairs, the key the service sends back followed by the label on the button.
    EXPECT_EQ(c.actions, QStringList({"ok", "OK", "reschedule", "Reschedule"}));
    EXPECT_EQ(c.hints.value("desktop-entry").toString(), "kestrelday");
    EXPECT_TRUE(c.hints.contains("image-data")) << "the program's icon";
    EXPECT_EQ(c.timeout, 0) << "stays until answered";

    // Answered in the window: the notification is taken back.
    QTest::mouseClick(r->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    processEvents();
    // Comparing the whole list also shows that the notification was closed exactly once.
    EXPECT_TRUE(until([&] { return fake.closed == std::vector<uint>{c.id}; }));
}

TEST_F(ReminderNotification, ItsOkAndRescheduleDoWhatTheButtonsDo) {
    addAlarm("9:05:00 AM", "complete me");
    addAlarm("9:06:00 AM", "move me");
    ASSERT_NE(alarmAt(9, 5), nullptr);
    ASSERT_TRUE(until([&] { return fake.calls.size() == 1; }));
    fake.invoke(fake.calls[0].id, "ok");
    ASSERT_TRUE(until([&] { return reminders().isEmpty(); }));
    // The answer has to reach the month file, not just close the window.
    EXPECT_TRUE(ReadItem(file, 1).isComplete()) << "as \"&Ok\" with the complete box ticked";
    // Answered, it leaves the screen even where the service keeps it there.
    EXPECT_TRUE(until([&] { return fake.closed == std::vector<uint>{fake.calls[0].id}; }));

    ASSERT_NE(alarmAt(9, 6), nullptr);
    ASSERT_TRUE(until([&] { return fake.calls.size() == 2; }));
    fake.invoke(fake.calls[1].id, "reschedule");
    ASSERT_TRUE(until([&] { return reminders().isEmpty(); }));
    EXPECT_TRUE(
        until([&] { return fake.closed.size() == 2 && fake.closed[1] == fake.calls[1].id; }));
    ASSERT_TRUE(editor() && editor()->isVisible());
    EXPECT_EQ(text("txtDescription"), "RESCHEDULED -- move me");
    // Of the two items, the completed one stays in the file.
    EXPECT_EQ(CountItems(file), 1) << "taken out into the editor";
}

TEST_F(ReminderNotification, OnlyTheServiceItselfAnswersAndWithoutOneTheWindowAloneIsUsed) {
    addAlarm("9:05:00 AM", "stay");
    frmReminder* r = alarmAt(9, 5);
    ASSERT_TRUE(until([&] { return fake.calls.size() == 1; }));
    // Another program on the bus sends the service's signal.
    QDBusConnection other = bus.connect("other-program");
    QDBusMessage forged = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    // The forged signal has the right path, interface, number and action; only its sender is
    // wrong.
    forged << fake.calls[0].id << QStringLiteral("ok");
    other.send(forged);
    // An action the notification never offered, from the service.
    emit fake.ActionInvoked(fake.calls[0].id, "delete");
    // At least 100 ms for both signals to arrive, since the checks below expect that nothing
    // happens.
    for (int i = 0; i < 20; ++i) {
        processEvents();
        QThread::msleep(5);
    }
    // Looks for the pointer without using it, because r would no longer be valid had a signal
    // closed the window.
    EXPECT_TRUE(reminders().contains(r));
    EXPECT_EQ(CountItems(file), 1);
    EXPECT_FALSE(ReadItem(file, 1).isComplete());

    // A bus with no notification service: the window opens all the same.
    PrivateBus empty;
    QtNotifications none{empty.connect("no-service")};
    services().notifications = &none;
    addAlarm("9:07:00 AM", "window only");
    frmReminder* alone = alarmAt(9, 7);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->isVisible());
}

TEST_F(ReminderNotification, TheReminderOpensInFrontInTheMiddleOfThePointersScreen) {
    addAlarm("9:05:00 AM", "one");
    addAlarm("9:05:00 AM", "two");
    // Both alarms are due in the same minute, so one tick opens both windows and their places can
    // be compared.
    alarmAt(9, 5);
    ASSERT_EQ(reminders().size(), 2);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    frmReminder* first = reminders()[0];
    frmReminder* second = reminders()[1];
    const QPoint off = first->frameGeometry().center() - area.center();
    // Eight pixels of leeway for the window frame, whose size depends on the system.
    EXPECT_LE(std::abs(off.x()), 8) << "centred, frame aside";
    EXPECT_LE(std::abs(off.y()), 8);
    EXPECT_GT(second->x(), first->x()) << "the next a little below and right";
    EXPECT_GT(second->y(), first->y());
    EXPECT_TRUE(area.contains(second->frameGeometry()));
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(second)) << "the last one in front";
}

TEST_F(ReminderNotification, ASoundNothingCanPlayIsToldInTheLogOnceAndOnTheReminder) {
    rec.sound.audible = false;
    // Static, because a message handler is a plain function pointer and its lambda can capture
    // nothing; it is emptied since it would keep its lines if the test ran again.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains("alarm sound")) logged << m;
        });
    addAlarm("9:05:00 AM", "loud", "ALL");
    addAlarm("9:06:00 AM", "louder", "ALL");
    addAlarm("9:06:00 AM", "quiet", "MSG");
    frmReminder* r = alarmAt(9, 5);
    // This minute opens two reminders, one with sound and one without, which makes three in all.
    alarmAt(9, 6);
    // Put back before the assertions, because a failing one leaves the test at once and would
    // leave this handler installed.
    qInstallMessageHandler(before);
    ASSERT_NE(r, nullptr);
    // Two alarms could not be heard, yet the log has a single line; the tool tip, in contrast, is
    // on each reminder whose sound failed.
    EXPECT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(r->toolTip().contains("no sound output")) << r->toolTip().toStdString();
    ASSERT_EQ(reminders().size(), 3);
    EXPECT_FALSE(reminders()[1]->toolTip().isEmpty());
    EXPECT_TRUE(reminders()[2]->toolTip().isEmpty()) << "an alarm without sound";
}
