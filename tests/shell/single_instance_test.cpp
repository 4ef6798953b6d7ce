// One copy per program folder: a later start hands its command line to the
// running copy and ends; a lock left by a killed copy is taken over.
#include "alarms/alarms_entry.h"
#include "alarms/reminder_window.h"
#include "exchange/exchange_entry.h"
#include "platform/single_instance.h"
#include "shell/option_bar.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "store/schedule_store.h"
#include "support/gui_fixture.h"
#include "support/schedule_items.h"
#include "widgets/window_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// A started program (the probe or the real one) in a folder.
class Child {
public:
    // A start that fails within 10 seconds is only recorded as a failure. The constructor still
    // returns, and the calls made afterwards meet their own time limits.
    Child(const QString& program, const QStringList& args, const fs::path& cwd) {
        p_.setProgram(program);
        p_.setArguments(args);
        p_.setWorkingDirectory(QString::fromStdString(cwd.string()));
        p_.start();
        EXPECT_TRUE(p_.waitForStarted(10000));
    }
    // A held copy does not end by itself, so leaving the scope kills it and waits for its end. A
    // test that stops early at an ASSERT therefore leaves no process holding the folder.
    ~Child() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    QProcess& process() { return p_; }
    // The next line of its output, waiting for it.
    QString line() {
        // Output can arrive in pieces, so the loop waits until a whole line is buffered. When
        // nothing comes for 20 seconds, or the program has ended without another line, the result
        // is an empty string, and the comparison in the test fails instead of hanging. Lines
        // already buffered can still be read after finish().
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(20000)) return {};
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    // The exit code means something only once the process has ended, hence the wait first. A
    // timeout is recorded as a failure and the test goes on.
    int finish() {
        EXPECT_TRUE(p_.waitForFinished(30000));
        return p_.exitCode();
    }
    // This is the state QProcess last noticed. It changes while events are processed or inside one
    // of the waitFor calls, so a loop on running() has to do one of these on each pass.
    bool running() const { return p_.state() == QProcess::Running; }
    void kill() {
        // The kill leaves the program no chance to tidy up, which is how the tests get a stale
        // lock. Waiting for the end makes sure the process is gone before the next copy starts.
        p_.kill();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
};

// QStringLiteral accepts only a literal, so both macros must expand to quoted paths.
const QString kProbe = QStringLiteral(KD_INSTANCE_PROBE);
const QString kProgram = QStringLiteral(KD_PROGRAM);

// Reads the process id written in the lock file without trying to take the lock, so asking does
// not disturb the copy that holds it. Returns 0 when there is no readable lock information.
qint64 lockOwner(const fs::path& folder) {
    QLockFile lock(QString::fromStdString(SingleInstance::lockPath(folder).string()));
    qint64 pid = 0;
    QString host, app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// Waits until the given process holds the folder and listens on its socket.
bool waitUntilServing(const fs::path& folder, qint64 pid) {
    // At most 400 rounds of 50 ms, about 20 seconds. Both conditions are needed: a copy may hold
    // the lock before it listens, and after a kill the old files can still be there. Comparing the
    // process id tells the new owner from the dead one.
    for (int i = 0; i < 400; ++i) {
        if (lockOwner(folder) == pid && QFileInfo::exists(SingleInstance::socketName(folder)))
            return true;
        QThread::msleep(50);
    }
    return false;
}

class OneCopy : public GuiTest {};

TEST_F(OneCopy, ALaterStartHandsItsCommandLineToTheFirstAndEnds) {
    Child first(kProbe, {QString::fromStdString(folder().string()), "--hold"}, folder());
    // Waiting for this line settles who is first. Without it the two probes would race for the
    // lock and either could win.
    ASSERT_EQ(first.line(), "first");

    // The same folder, however it is spelled, from another working folder.
    const fs::path elsewhere = folder() / "data";
    // A space and characters outside ASCII show that arguments are neither split nor garbled on
    // the way.
    const QStringList line = {"--open", "/tmp/a b.vqd",
                              QString::fromUtf8("Z\xc3\xbcrich \xe2\x82\xac")};
    // The path goes through "." and "config/..", which lead back to the same folder, so both
    // starts must arrive at the same lock and socket although the texts differ.
    Child later(kProbe,
                QStringList{QString::fromStdString((folder() / "." / "config" / "..").string())} +
                    line,
                elsewhere);
    // The probe's exit code goes with the line it prints: 0 with "first", 3 with "handed-over" and
    // 4 with "failed".
    EXPECT_EQ(later.finish(), 3);
    EXPECT_EQ(later.line(), "handed-over");
    // The running copy receives the later start's working folder first, then the arguments after
    // the program folder, here "<folder>/data|--open|/tmp/a b.vqd|" and the last word.
    EXPECT_EQ(first.line(),
              "got " + (QStringList{QString::fromStdString(elsewhere.string())} + line).join('|'));
    EXPECT_TRUE(first.running());

    // Another folder is another copy.
    const fs::path other = folder() / "stationery";
    // Started without "--hold", so this probe ends by itself with 0 after becoming first in its
    // own folder.
    Child second(kProbe, {QString::fromStdString(other.string())}, other);
    EXPECT_EQ(second.finish(), 0);
    EXPECT_EQ(second.line(), "first");
}

TEST_F(OneCopy, ALockLeftByAKilledCopyIsTakenOver) {
    const QString dir = QString::fromStdString(folder().string());
    Child killed(kProbe, {dir, "--hold"}, folder());
    ASSERT_EQ(killed.line(), "first");
    killed.kill();
    ASSERT_TRUE(fs::exists(SingleInstance::lockPath(folder()))) << "the lock outlives a kill";

    Child next(kProbe, {dir, "--hold"}, folder());
    EXPECT_EQ(next.line(), "first");
    // Holding the lock is not enough: a third start shows that the successor also listens,
    // although the killed copy had no chance to remove its socket.
    Child later(kProbe, {dir, "again"}, folder());
    EXPECT_EQ(later.finish(), 3);
    EXPECT_EQ(next.line(), "got " + dir + "|again");
}

// A first copy that takes each later start's command line and closes
// without answering "OK": nothing was handed over, and the later start says
// the running copy does not answer instead of ending as if it had.
TEST_F(OneCopy, ALaterStartThatGetsNoAnswerIsNotHandedOver) {
    // The test process plays the first copy itself. It takes the lock and listens on the socket
    // name directly, so the probe sees the folder as taken but meets a server that never answers.
    QLockFile lock(QString::fromStdString(SingleInstance::lockPath(folder()).string()));
    ASSERT_TRUE(lock.tryLock(0));
    const QString name = SingleInstance::socketName(folder());
    // A socket file left under this name would make listen() fail, so it is removed first.
    QLocalServer::removeServer(name);
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(name));
    int served = 0;
    QObject::connect(&mute, &QLocalServer::newConnection, [&] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* peer = mute.nextPendingConnection()) {
            ++served;
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                peer->readAll();
                peer->disconnectFromServer();
            });
            // The server owns its sockets until it is destroyed; deleting each one on disconnect
            // frees it earlier, and deleteLater keeps that out of the socket's own signal.
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    Child later(kProbe, {QString::fromStdString(folder().string()), "again"}, folder());
    QElapsedTimer waited;
    waited.start();
    // The mute server lives in this thread, so events must run while the probe waits. A blocking
    // finish() would leave the connection unread and test silence instead of a closed connection.
    while (later.running() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(later.running());
    EXPECT_EQ(later.process().exitCode(), 4);
    EXPECT_EQ(later.line(), "failed");
    // Shows that the probe did reach the server, so "failed" is not the result of a start that
    // never connected.
    EXPECT_GT(served, 0);
}

TEST_F(OneCopy, TheRealProgramStartedTwiceRunsOnceAndTakesOverAfterAKill) {
    Child a(kProgram, {}, folder());
    // The real program is watched through its lock and socket instead of a printed line. Starting
    // the second copy before both are there would test a race.
    ASSERT_TRUE(waitUntilServing(folder(), a.process().processId()));
    Child b(kProgram, {}, folder());
    // The real program ends with 0 after handing over, where the probe would give 3.
    EXPECT_EQ(b.finish(), 0) << "the second start ends";
    EXPECT_TRUE(a.running());

    a.kill();
    Child c(kProgram, {}, folder());
    ASSERT_TRUE(waitUntilServing(folder(), c.process().processId())) << "the stale lock is taken";
    Child d(kProgram, {}, folder());
    EXPECT_EQ(d.finish(), 0);
    EXPECT_TRUE(c.running());
}

TEST_F(OneCopy, TheRunningCopyShowsItsToolBarAndOneAlarmOpensOneReminder) {
    shell().windows().registerSingle(win::OptionBar, [this] { return new frmOptionBar(shell()); });
    auto* bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    // Here the test process is the running copy, with real windows, and the probe acts only as the
    // later start.
    SingleInstance instance(folder());
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    ServeLaterStarts(instance, shell());
    bar->hide();
    // The item must be in the month file before the alarm list is built from it.
    EXPECT_TRUE(AppendItem(
        folder() / "data" / "dsch122026.vqd",
        MakeItem({.tag = "12-21-2026", .time = "9:05:00 AM", .text = "dentist", .mode = "MSG"})));
    BuildAlarmList(state());

    ASSERT_FALSE(bar->isVisible());
    QProcess later;
    later.start(kProbe, {QString::fromStdString(folder().string())});
    ASSERT_TRUE(later.waitForStarted(10000));
    // Up to 600 short waits, about 30 seconds. Each pass first lets this process answer the probe,
    // then gives the probe 50 ms to end. One long wait would block the side that has to reply.
    for (int i = 0; i < 600 && later.state() != QProcess::NotRunning; ++i) {
        processEvents();
        later.waitForFinished(50);
    }
    EXPECT_EQ(later.exitCode(), 3);
    // The probe may end before this copy has finished acting on the command line, so pending
    // events are handled before the bar is checked.
    processEvents();
    EXPECT_TRUE(bar->isVisible());

    // The test clock jumps to the item's exact time, 9:05:00 on 21 December 2026, and one tick is
    // run by hand, so nothing depends on real time.
    clock().set({{2026, 12, 21}, 9, 5, 0});
    RunAlarmClockTick(shell());
    int reminders = 0;
    // Other windows may be open per request too; the cast gives null for those, so only reminders
    // are counted.
    for (QWidget* w : shell().windows().openPerRequest())
        reminders += qobject_cast<frmReminder*>(w) != nullptr;
    EXPECT_EQ(reminders, 1);
    shell().windows().clear();
}

TEST_F(OneCopy, ALaterStartNamingACalendarFileOpensItsImportInTheRunningCopy) {
    RegisterExchangeWindows(shell());
    shell().windows().registerSingle(win::OptionBar, [this] { return new frmOptionBar(shell()); });
    auto* bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    bar->hide();
    SingleInstance instance(folder());
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    ServeLaterStarts(instance, shell());
    const fs::path elsewhere = folder() / "stationery";
    writeFile(elsewhere / "trip.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");

    QProcess later;
    later.setWorkingDirectory(QString::fromStdString(elsewhere.string()));
    // The file is named without a folder. It exists only in the later start's working folder, so
    // it is found only if that folder is handed over and used.
    later.start(kProbe, {QString::fromStdString(folder().string()), "trip.ics"});
    ASSERT_TRUE(later.waitForStarted(10000));
    for (int i = 0; i < 600 && later.state() != QProcess::NotRunning; ++i) {
        processEvents();
        later.waitForFinished(50);
    }
    EXPECT_EQ(later.exitCode(), 3);
    processEvents();
    int imports = 0;
    for (QWidget* w : shell().windows().openPerRequest())
        imports += w->objectName() == win::ImportFile;
    EXPECT_EQ(imports, 1) << "the file named from the later start's folder";
    // A start that names a file opens the import alone; unlike a plain later start it does not
    // bring up the tool bar.
    EXPECT_FALSE(bar->isVisible());
    shell().windows().clear();
}

TEST_F(OneCopy, ACleanExitLeavesNeitherTheLockNorTheSocket) {
    RegisterWindows(shell());
    shell().windows().instanceAs<frmOptionBar>(win::OptionBar)->hide();
    SingleInstance instance(folder());
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    ASSERT_TRUE(fs::exists(SingleInstance::lockPath(folder())));
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::socketName(folder())));
    // Only this user may connect to hand a command line over.
    const auto rights =
        fs::status(SingleInstance::socketName(folder()).toStdString()).permissions();
    // The mask keeps the group and other bits: mode 0700 leaves nothing, while 0755 would leave
    // 0055 and fail.
    EXPECT_EQ(rights & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    shell().AskExit();
    QWidget* exit = shell().windows().existing(win::Exit);
    ASSERT_NE(exit, nullptr);
    QTest::mouseClick(exit->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    // The fixture records the end of the program instead of ending the process, so the folder can
    // be examined afterwards.
    ASSERT_EQ(rec.processEnd.codes, std::vector<int>{0});
    // The instance object is still alive here, so the lock and socket were removed by the exit
    // itself and not by its destructor.
    EXPECT_FALSE(fs::exists(SingleInstance::lockPath(folder())));
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::socketName(folder())));
    SingleInstance next(folder());
    EXPECT_EQ(next.start({}), SingleInstance::Role::First);
    shell().windows().clear();
}

TEST_F(OneCopy, AnImportFromTheCommandLineIsWrittenByTheRunningCopyAndRingsThere) {
    RegisterWindows(shell());
    shell().windows().instanceAs<frmOptionBar>(win::OptionBar)->hide();
    SingleInstance instance(folder());
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    ServeLaterStarts(instance, shell());
    BuildAlarmList(state());
    // Writes a calendar with one event on 21 December 2026. The trigger PT0S rings at the event's
    // start, so "090200" is due at 9:02:00. The summary doubles as the UID, which keeps Train and
    // Ferry separate events.
    const auto calendar = [this](const char* name, const char* time, const char* summary) {
        writeFile(folder() / "stationery" / name,
                  std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                              "BEGIN:VEVENT\r\nUID:") +
                      summary + "\r\nDTSTAMP:20261220T120000Z\r\nDTSTART:20261221T" + time +
                      "\r\nSUMMARY:" + summary +
                      "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n"
                      "DESCRIPTION:x\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    };
    // Runs the real program in the program folder, which is why the tests can name files as
    // "stationery/...". Events are processed while it runs, because this process may have to do
    // the work and send back the output and exit code.
    const auto run = [this](const QStringList& args, QString* printed) {
        QProcess later;
        later.setWorkingDirectory(QString::fromStdString(folder().string()));
        later.start(kProgram, args);
        EXPECT_TRUE(later.waitForStarted(10000));
        for (int i = 0; i < 600 && later.state() != QProcess::NotRunning; ++i) {
            processEvents();
            later.waitForFinished(50);
        }
        *printed = QString::fromUtf8(later.readAllStandardOutput());
        return later.exitCode();
    };
    const fs::path december = folder() / "data" / "dsch122026.vqd";
    const fs::path alarms = folder() / "data" / "today.vqd";

    calendar("trip.ics", "090200", "Train");
    QString printed;
    ASSERT_EQ(run({"--import-calendar", "stationery/trip.ics"}, &printed), 0);
    EXPECT_TRUE(printed.startsWith("Imported from stationery/trip.ics: ")) << printed.toStdString();
    // Read before any tick, so the entry comes from the import and not from a later rebuild.
    EXPECT_EQ(ReadAllItems(alarms).size(), 1u) << "this copy built its alarm list at once";
    clock().set({{2026, 12, 21}, 9, 2, 0});
    RunAlarmClockTick(shell());
    int reminders = 0;
    for (QWidget* w : shell().windows().openPerRequest())
        reminders += qobject_cast<frmReminder*>(w) != nullptr;
    EXPECT_EQ(reminders, 1);

    // An export is made by the running copy too; a bad command line is
    // refused there as it would be here.
    ASSERT_EQ(run({"--export-calendar", "stationery/out.ics"}, &printed), 0);
    EXPECT_NE(readFile(folder() / "stationery" / "out.ics").find("SUMMARY:Train"),
              std::string::npos);
    EXPECT_EQ(run({"--import-calendar", "stationery/none.ics"}, &printed), 2);

    // With no copy running the start does it all itself.
    instance.release();
    calendar("later.ics", "100000", "Ferry");
    ASSERT_EQ(run({"--import-calendar", "stationery/later.ics"}, &printed), 0);
    // The month file now holds both Train and Ferry, while the alarm list still has its single
    // entry.
    EXPECT_EQ(ReadAllItems(december).size(), 2u);
    EXPECT_EQ(ReadAllItems(alarms).size(), 1u) << "nobody told this copy";
    shell().windows().clear();
}

TEST(HandOver, RoundTripsAndRefusesAnythingElse) {
    // An empty argument, an option and a long text of non-Latin characters cover the lengths and
    // the encoding.
    const QStringList args = {"", "--x", QString(300, QChar(0x20ac))};
    const QByteArray bytes = EncodeHandOver(args, "/home/u");
    QStringList got;
    QString cwd;
    ASSERT_TRUE(DecodeHandOver(bytes, &got, &cwd));
    EXPECT_EQ(got, args);
    EXPECT_EQ(cwd, "/home/u");

    // Tries each cut from 0 bytes up to one short of the whole. Together with the extra byte
    // below, this means only the exact length is accepted.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeHandOver(bytes.left(n), &got, &cwd)) << n;
    EXPECT_FALSE(DecodeHandOver(bytes + "x", &got, &cwd));
    // The fixed seed gives the same 2000 variations in each run, so a failure can be repeated.
    QRandomGenerator rng(18);
    for (int i = 0; i < 2000; ++i) {
        QByteArray junk = bytes;
        // Replaces one byte at a random place. The result is not checked, since the new byte may
        // equal the old one or still form a valid message.
        junk[static_cast<qsizetype>(rng.bounded(static_cast<int>(junk.size())))] =
            static_cast<char>(rng.bounded(256));
        DecodeHandOver(junk, &got, &cwd); // no crash, no runaway allocation
    }
}

} // namespace
} // namespace kd::test
