// The Sync tab of the global tools window, the running program's periodic
// sync and a later start's --sync, against a Radicale started on loopback.
#include "platform/single_instance.h"
#include "shell/option_bar.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/gui_fixture.h"
#include "support/held_workers.h"
#include "support/radicale.h"
#include "support/schedule_items.h"
#include "sync/dav_client.h"
#include "sync/program_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/radicale_server.h"
#include "sync/sync_entry.h"
#include "sync/sync_options.h"
#include "sync/sync_state.h"
#include "tools/frm_global_tools.h"
#include "widgets/window_names.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Runs events until ready() holds (at most 30 s).
template <typename F> bool until(F ready) {
    // The condition is checked before the first wait, so one that already holds costs no time. It
    // is called again and again while events run between the calls, so it should only look at
    // state and not change it.
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 30000)
        QTest::qWait(20);
    // Asked once more after the loop, so a condition that came true during the last 20 ms wait
    // still counts as met.
    return ready();
}

using sync::dav_test::ServerKind;

// Each case against every server of the table.
class SyncTab : public GuiTest, public ::testing::WithParamInterface<ServerKind> {
protected:
    // One set of servers is shared by all the cases of a suite, so what a case leaves on a server
    // is still there for the next one. SyncDayView inherits this pair of functions and runs it
    // again for its own suite, which is why the pointer goes back to null after the delete.
    static void SetUpTestSuite() { servers_ = new sync::dav_test::Servers; }
    static void TearDownTestSuite() {
        delete servers_;
        servers_ = nullptr;
    }
    void SetUp() override {
        std::string why;
        server_ = servers_->of(GetParam(), "alice", why);
        // A skip here leaves SetUp before InstallProgramSync and the test body does not run, but
        // TearDown still does, so StopProgramSync is then called without an install before it.
        if (!server_) GTEST_SKIP() << why;
        InstallProgramSync(shell());
    }
    void TearDown() override {
        // The window is destroyed first, while the program's sync is still installed. In a test
        // that never opened one, win is null and the reset does nothing.
        win.reset();
        StopProgramSync();
    }

    // A calendar of this test's own on the server.
    std::string makeCalendar(const std::string& name) {
        // For a parameterised test, name() is the test's name, a slash and the server's name. The
        // slash would split the calendar's address into two path segments, so "Finds/X" with the
        // name "first" becomes "Finds-X-first/".
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        const std::string url =
            server_->url(server_->calendarHome("alice") + test + "-" + name + "/");
        // The answer arrives through the event loop and its callback writes to these two locals,
        // so the function has to wait for done before it looks at ok. The two are kept apart
        // because a refused request is also an answer.
        bool done = false, ok = false;
        client.makeCollection(url, true, name, [&](sync::DavResult r) {
            ok = r.ok;
            done = true;
        });
        EXPECT_TRUE(until([&] { return done; }));
        EXPECT_TRUE(ok);
        return url;
    }
    std::vector<sync::RemoteEntry> members(const std::string& url) {
        std::vector<sync::RemoteEntry> out;
        bool done = false;
        // The entries are moved into out before done is set, so the wait below ends with the list
        // complete.
        client.list(url, [&](sync::DavResult, std::vector<sync::RemoteEntry> e) {
            out = std::move(e);
            done = true;
        });
        EXPECT_TRUE(until([&] { return done; }));
        return out;
    }
    void addItem(const ItemFields& f) {
        // Writes straight into the month file the tag belongs to, with no window or sync involved,
        // so a test starts from a known local entry. The assertion is allowed here because the
        // function returns void, and a failure leaves just this function.
        ASSERT_TRUE(RecordFile(MonthFilePath(folder(), f.tag).string(), ScheduleItem::kSize)
                        .append(MakeItem(f).encode()));
    }

    frmGlobalTools& open() {
        win = std::make_unique<frmGlobalTools>(folder());
        win->show();
        auto* tabs = win->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QTabBar* bar = tabs->tabBar();
        // A real click on the tab's header, not setCurrentIndex, so the page is reached as a user
        // reaches it. Index 3 is the fourth tab, counted from 0.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        EXPECT_EQ(tabs->currentIndex(), 3);
        return *win;
    }
    template <class T> T* get(const char* name) {
        // findChild matches the object name and the class together, so a widget of that name but
        // of another type than T is reported as missing too.
        T* w = win->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char* name, const QString& text) {
        auto* e = get<QLineEdit>(name);
        QTest::mouseClick(e, Qt::LeftButton);
        // With the old text selected, the first key replaces it. Without this the new text would
        // be added to what the window had loaded into the box.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void click(const char* name) {
        auto* b = get<QPushButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    QString result() { return get<QLabel>("lblSyncResult")->text(); }
    // Sync Now, then until its result is shown.
    QString syncNow() {
        click("cmdSyncNow");
        // Both conditions are needed: the button must be enabled again and the label must no
        // longer end in three dots, which marks a text shown while work is still going on. The
        // text returned is therefore the final result.
        EXPECT_TRUE(until([&] {
            return get<QPushButton>("cmdSyncNow")->isEnabled() && !result().endsWith("...");
        }));
        return result();
    }
    bool anyFileHolds(const std::string& text) {
        // Walks the whole program folder with its subfolders and searches the raw bytes of the
        // files, so a text is found wherever it was written, not just in the settings.
        for (const auto& e : fs::recursive_directory_iterator(folder()))
            if (e.is_regular_file() && readFile(e.path()).find(text) != std::string::npos)
                return true;
        return false;
    }

    static sync::dav_test::Servers* servers_;
    // Borrowed from servers_, which owns it, so it must not be deleted here.
    LoopbackServer* server_ = nullptr;
    // Declared before client, which is built from a reference to it: members are constructed in
    // this order and destroyed in the reverse one. The two form a connection of the test's own, so
    // the server's contents can be checked without relying on the program's sync.
    sync::QtHttpTransport transport;
    sync::DavClient client{transport, "alice", "secret"};
    std::unique_ptr<frmGlobalTools> win;
};

sync::dav_test::Servers* SyncTab::servers_ = nullptr;

TEST_P(SyncTab, FindsTheCalendarsTicksOneAndSyncsBothWays) {
    // Two calendars, so that the test can tell syncing with the ticked one from syncing with
    // whichever is found first.
    const std::string first = makeCalendar("first"), second = makeCalendar("second");
    addItem({.tag = "12-22-2026", .time = "3:00:00 PM", .text = "Dentist"});
    open();
    type("txtSyncServer", QString::fromStdString(server_->url()));
    type("txtSyncUser", "alice");
    type("txtSyncPassword", "secret");
    click("cmdSyncFind");
    auto* list = get<QListWidget>("lstSyncCollections");
    ASSERT_TRUE(until([&] { return get<QPushButton>("cmdSyncFind")->isEnabled(); }));
    // At least two, not exactly two: the server is shared by the suite, so alice may have
    // calendars from other cases. The loop below picks out this test's own by their addresses.
    ASSERT_GE(list->count(), 2) << result().toStdString();
    QListWidgetItem *a = nullptr, *b = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        const std::string url = list->item(i)->data(Qt::UserRole).toString().toStdString();
        if (url == first) a = list->item(i);
        if (url == second) b = list->item(i);
    }
    ASSERT_TRUE(a && b);
    // The first calendar comes ticked; ticking another unticks it.
    EXPECT_EQ(a->checkState(), Qt::Checked);
    list->setCurrentItem(b);
    // Space toggles the check mark of the current item, so b has to be made current first. The
    // click handler is not involved; this is the keyboard's way.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(b->checkState(), Qt::Checked);
    EXPECT_EQ(a->checkState(), Qt::Unchecked);
    auto* every = get<QSpinBox>("spnSyncEvery");
    QTest::mouseClick(every, Qt::LeftButton);
    every->selectAll();
    QTest::keyClicks(every, "30");
    EXPECT_EQ(every->value(), 30);

    const QString first_sync = syncNow();
    EXPECT_TRUE(first_sync.contains("1 sent")) << first_sync.toStdString();
    // The entry is in the second calendar and the first stays empty, so it was the tick that chose
    // the target and not the order of the list.
    EXPECT_EQ(members(second).size(), 1u);
    EXPECT_TRUE(members(first).empty());
    // The choices are kept, the password in no file of the folder.
    sync::SyncOptions o;
    // Read back from the folder and not from the window, so this shows that the choices reached
    // the disk.
    ASSERT_TRUE(sync::LoadSyncOptions(folder(), o));
    EXPECT_EQ(o.everyMinutes, 30);
    EXPECT_EQ(o.collections, std::vector<std::string>{second});
    EXPECT_EQ(o.lastResult, first_sync.toStdString());
    EXPECT_FALSE(anyFileHolds("secret"));
    EXPECT_TRUE(get<QLineEdit>("txtSyncPassword")->text().isEmpty());

    // An entry made on the server comes in; the alarm list is built again.
    const std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:from-phone-1\r\nDTSTAMP:20261222T080000Z\r\n"
                            "DTSTART:20261222T170000\r\nSUMMARY:Call from the phone\r\n"
                            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    bool put = false;
    // put turns true only on a successful answer, so a refused upload lets the wait below run out
    // and fails the test there.
    client.put(second + "from-phone-1.ics", ics, "text/calendar", "",
               [&](sync::DavResult r, std::string) { put = r.ok; });
    ASSERT_TRUE(until([&] { return put; }));
    // Taken after the first sync and just before the second, so a higher count afterwards can be
    // put down to the second one.
    const int builds = state().AlarmListBuilds;
    const QString second_sync = syncNow();
    EXPECT_TRUE(second_sync.contains("1 received")) << second_sync.toStdString();
    // The event's DTSTART carries no zone, so it means 17:00 local time on 22 December wherever
    // the test runs, and the entry belongs in this month's file in any time zone.
    EXPECT_NE(readFile(MonthFilePath(folder(), "12-22-2026")).find("Call from the phone"),
              std::string::npos);
    EXPECT_GT(state().AlarmListBuilds, builds);

    // The picture is saved only when the environment variable names a folder; an ordinary run
    // writes none.
    if (const char* dir = std::getenv("KESTRELDAY_SCREENSHOTS"))
        win->grab().save(QString::fromLocal8Bit(dir) + "/tools_sync.png");

    // The window opened again shows the setup and the last result.
    win.reset();
    // The old window was dropped first, because open() would otherwise build the new one while the
    // old one still existed. What the new window shows must then come from what was kept.
    open();
    EXPECT_EQ(get<QLineEdit>("txtSyncServer")->text().toStdString(), server_->url());
    EXPECT_EQ(result(), second_sync);
}

TEST_P(SyncTab, AnUnreachableServerIsToldOnceAndNothingLocalChanges) {
    addItem({.tag = "12-22-2026", .time = "9:00:00 AM", .text = "Standup"});
    const std::string before = readFile(MonthFilePath(folder(), "12-22-2026"));
    quint16 port = 0;
    {
        QTcpServer probe; // a port nobody listens on once it is closed
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, and
        // the number is kept for the address below.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(sync::SaveSyncSetup(folder(), {url, "alice"}));
    sync::SyncOptions every;
    every.everyMinutes = 1;
    ASSERT_TRUE(sync::SaveSyncOptions(folder(), every));
    SetSyncPassword("secret");
    // Comes after the setup, the options and the password are in place, so that the timer starts
    // from them: 1 minute gives the 60000 ms checked below.
    RestartPeriodicSync();
    auto* timer = QCoreApplication::instance()->findChild<QTimer*>(QStringLiteral("tmrSync"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60000);
    int syncs = 0;
    const int watch = WatchSyncs([&](const SyncOutcome& out) {
        EXPECT_FALSE(out.ok);
        ++syncs;
    });
    // Changing the interval of a running timer restarts it with the new one, so three syncs take
    // moments instead of three minutes. The interval from the options was checked before this.
    timer->setInterval(10);
    EXPECT_TRUE(until([&] { return syncs >= 3; }));
    // The timer stops before the watcher is removed, so it starts no further sync that could add
    // to what is counted next.
    timer->stop();
    UnwatchSyncs(watch);
    // Notifications and message boxes are added together, so one report in either form passes,
    // while a repeat in the other form would be caught. At least three syncs failed, yet the sum
    // must be 1.
    const auto told = rec.notifications.sent.size() + rec.messages.shown.size();
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(readFile(MonthFilePath(folder(), "12-22-2026")), before);
    // A sync that never reached the server must not leave a state file behind, as if there had
    // been a first exchange.
    EXPECT_FALSE(fs::exists(sync::SyncStatePath(folder())));
    // Sync Now in the tab says why, in plain words.
    open();
    const QString why = syncNow();
    EXPECT_TRUE(why.startsWith("The sync did not complete")) << why.toStdString();
}

TEST_P(SyncTab, ALaterStartsSyncRunsInTheRunningCopy) {
    const std::string cal = makeCalendar("cal");
    addItem({.tag = "12-24-2026", .time = "6:00:00 PM", .text = "Dinner"});
    ASSERT_TRUE(sync::SaveSyncSetup(folder(), {cal, "alice"}));
    SingleInstance instance(folder());
    // This process takes the first role for the folder, so the program started below with the same
    // folder finds a running copy to hand its --sync to.
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    ServeLaterStarts(instance, shell());
    int syncs = 0;
    const int watch = WatchSyncs([&](const SyncOutcome&) { ++syncs; });
    auto run = [&](const QByteArray& input, std::string& out, std::string& err) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(folder().string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        // In a build with AddressSanitizer a leak report at exit would replace the exit code,
        // which this test compares with 0 and 1.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(KESTRELDAY_BIN, {"--sync", "--password-stdin"});
        p.write(input);
        // Ends the child's standard input, so a read up to the end of the input can finish.
        p.closeWriteChannel();
        // The wait has to run events: the sync asked for is carried out in this process. A
        // blocking waitForFinished would stop the event loop while the child waits for its answer.
        EXPECT_TRUE(until([&] { return p.state() == QProcess::NotRunning; }));
        out = p.readAllStandardOutput().toStdString();
        err = p.readAllStandardError().toStdString();
        return p.exitCode();
    };
    std::string out, err;
    int ran = 0;
    // A server that takes any password cannot show the refusal, so that part is left out for it.
    // ran counts the syncs expected so far: it ends at 2 with the refused one and at 1 without it.
    if (server_->checksPasswords()) {
        EXPECT_EQ(run("wrong\n", out, err), 1) << out << err;
        EXPECT_NE(err.find("user name or password"), std::string::npos) << err;
        EXPECT_EQ(syncs, ++ran); // this copy ran it
    }
    EXPECT_EQ(run("secret\n", out, err), 0) << out << err;
    EXPECT_NE(out.find("1 sent"), std::string::npos) << out;
    EXPECT_EQ(syncs, ++ran);
    EXPECT_EQ(members(cal).size(), 1u);
    UnwatchSyncs(watch);
}

TEST_P(SyncTab, TheTrayMenusSyncNowSyncsAndTellsHowItWent) {
    RegisterWindows(shell());
    auto* bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    ASSERT_NE(bar, nullptr);
    QAction* entry = bar->trayMenu()->findChild<QAction*>(QStringLiteral("mnuTraySyncNow"));
    ASSERT_NE(entry, nullptr);
    // Nothing set up: told so, in words that say where.
    entry->trigger();
    // The recorded notifications add up over the test, so the first trigger is awaited as size 1
    // and the second as size 2, and each is read by its index.
    ASSERT_TRUE(until([&] { return rec.notifications.sent.size() == 1; }));
    EXPECT_TRUE(rec.notifications.sent[0].body.contains("Sync tab"))
        << rec.notifications.sent[0].body.toStdString();

    const std::string cal = makeCalendar("cal");
    addItem({.tag = "12-23-2026", .time = "8:00:00 AM", .text = "Gym"});
    ASSERT_TRUE(sync::SaveSyncSetup(folder(), {cal, "alice"}));
    SetSyncPassword("secret");
    entry->trigger();
    ASSERT_TRUE(until([&] { return rec.notifications.sent.size() == 2; }));
    EXPECT_TRUE(rec.notifications.sent[1].body.contains("1 sent"))
        << rec.notifications.sent[1].body.toStdString();
    // Nothing ticked: the contacts come after the calendar, as on the command line.
    EXPECT_TRUE(rec.notifications.sent[1].body.contains("Contacts: Synced"))
        << rec.notifications.sent[1].body.toStdString();
    EXPECT_EQ(members(cal).size(), 1u);
}

// A fresh account (no calendar) and a set-up address that names none: the
// tray's "Sync Now" tells what the Sync tab shows afterwards, the calendar
// made or the reason the sync stopped.
TEST_P(SyncTab, TheTrayAndTheSyncTabTellOfACalendarMadeOrMissing) {
    RegisterWindows(shell());
    auto* bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    ASSERT_NE(bar, nullptr);
    QAction* entry = bar->trayMenu()->findChild<QAction*>(QStringLiteral("mnuTraySyncNow"));
    ASSERT_NE(entry, nullptr);
    addItem({.tag = "12-23-2026", .time = "8:00:00 AM", .text = "Gym"});
    SetSyncPassword("secret");
    std::string why;
    // No other case here uses this account, so it has no calendar yet although the servers are
    // shared.
    LoopbackServer* fresh = servers_->of(GetParam(), "user12", why);
    ASSERT_NE(fresh, nullptr) << why;
    // The order matters. The failing address comes first, while the account is still empty; the
    // second case makes a calendar that stays on the server.
    const struct Case {
        std::string path;
        const char* told;
        bool ok;
    } cases[] = {
        {fresh->calendarHome("user12") + "missing/", "names no calendar on the server", false},
        {"/user12/", "the calendar \"Kestrelday\" was made there", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sync::SaveSyncSetup(folder(), {fresh->url(c.path), "user12"}));
        const std::size_t before = rec.notifications.sent.size();
        // Empty until the watcher is called, which tells "no result yet" from a sync that ended
        // with ok false.
        std::optional<SyncOutcome> outcome;
        const int watch = WatchSyncs([&](const SyncOutcome& o) { outcome = o; });
        entry->trigger();
        // Waits for the outcome and for the notification, so it does not matter which of the two
        // comes first. The count is compared with before because the earlier case's notification
        // is still in the list.
        ASSERT_TRUE(until([&] { return outcome && rec.notifications.sent.size() > before; }))
            << c.path;
        UnwatchSyncs(watch);
        const std::string body = rec.notifications.sent.back().body.toStdString();
        EXPECT_NE(body.find(c.told), std::string::npos) << body;
        EXPECT_EQ(outcome->ok, c.ok) << body;
        std::string problems;
        // The result kept in the folder must equal the outcome's text word for word, since that is
        // what the tab shows when it is opened later.
        EXPECT_EQ(LoadSyncSettings(folder(), problems).lastResult, outcome->text);
        EXPECT_NE(outcome->text.find(c.told), std::string::npos) << outcome->text;
    }
}

// Passes requests on, holding back the answer to the first one of a method
// until let go.
class HoldOneAnswer final : public sync::HttpTransport {
public:
    // Keeps a reference to the real transport, which must therefore outlive this object.
    HoldOneAnswer(sync::HttpTransport& real, std::string method)
        : real_(real), method_(std::move(method)) {}
    void send(sync::HttpRequest req, std::function<void(sync::HttpResponse)> done) override {
        // Decided when the request is sent, not when its answer comes, so of two REPORTs under way
        // together the first sent is held and the second passes through.
        const bool hold = !used_ && req.method == method_;
        used_ = used_ || hold;
        // The request goes to the server at once and only the answer is withheld: while a PUT is
        // held, the server may already have stored the entry. The callback uses this object, which
        // must live until the answers are in.
        real_.send(std::move(req), [this, hold, done](sync::HttpResponse r) {
            if (hold)
                held_ = [done, r] { done(r); };
            else
                done(std::move(r));
        });
    }
    bool holding() const { return bool(held_); }
    // held_ is emptied before the answer is passed on, so holding() is already false while the
    // sync continues inside the call. With nothing held this would call an empty function, so wait
    // for holding() first.
    void letGo() { std::exchange(held_, {})(); }

private:
    sync::HttpTransport& real_;
    std::string method_;
    bool used_ = false;
    std::function<void()> held_;
};

class SyncDayView : public SyncTab {
protected:
    void TearDown() override {
        // A test that stops at a failed assertion may leave the program pointing at its
        // HoldOneAnswer, a local that is gone by now. The transport is taken back before the base
        // class stops the sync.
        UseProgramSyncTransport(nullptr);
        SyncTab::TearDown();
    }
    // A second computer writes today's note into cal.
    void noteFromAnotherComputer(const std::string& cal) {
        // A complete second program folder with its own data and config. It lies inside the test's
        // folder but has its own sync setup.
        const fs::path other = folder() / "other";
        fs::create_directories(other / "data");
        fs::create_directories(other / "config");
        // A record has a fixed size with fields at fixed places, so it starts as all blanks and
        // the date and the note are put in at their offsets.
        std::string rec(NoteRecord::kSize, ' ');
        putField(rec, NoteRecord::kDateAt, NoteRecord::kDateWidth, "12-22-2026");
        putField(rec, NoteRecord::kNoteAt, NoteRecord::kNoteWidth, "Written on the phone");
        ASSERT_TRUE(
            RecordFile(NoteFilePath(other, "12-22-2026").string(), NoteRecord::kSize).append(rec));
        ASSERT_TRUE(sync::SaveSyncSetup(other, {cal, "alice"}));
        // Not limited to the other folder: openDayView sets no password, so the later syncs of
        // this test rely on this call.
        SetSyncPassword("secret");
        const SyncOutcome out = syncFolder(other);
        EXPECT_TRUE(out.ok) << out.text;
    }
    // This folder synced with cal, today's day view open.
    QWidget* openDayView(const std::string& cal) {
        state().ProgramFolder = folder();
        // The clock is set before the schedule is opened, so that "today" is 12-22-2026, the day
        // the other computer's note belongs to.
        clock().set({{2026, 12, 22}, 9, 0, 0});
        RegisterWindows(shell());
        shell().OpenTodaysSchedule();
        EXPECT_TRUE(sync::SaveSyncSetup(folder(), {cal, "alice"}));
        return shell().windows().existing(win::Schedule);
    }
    SyncOutcome syncFolder(const fs::path& f) {
        SyncOutcome got;
        bool done = false;
        SyncNow(f, [&](const SyncOutcome& out) {
            got = out;
            done = true;
        });
        // SyncNow reports through its callback, so events run until it has. The callback writes to
        // the locals got and done, which are read only after the wait.
        EXPECT_TRUE(until([&] { return done; }));
        return got;
    }
    static std::string noteBox(QWidget* day) {
        return day->findChild<QPlainTextEdit*>(QStringLiteral("txtNote"))
            ->toPlainText()
            .toStdString();
    }
    static QPlainTextEdit* toDoBox(QWidget* day) {
        // The box names count from 1 and the loaded tasks from 0: what is typed here is found
        // again in entries[0].
        return day->findChild<QPlainTextEdit*>(QStringLiteral("txtToDo(1)"));
    }
    static void leave(QWidget* day) {
        // Sent directly to the window, so the test does not depend on a window manager moving the
        // focus. sendEvent returns after the event is handled, so the files can be read right
        // after it.
        QEvent e(QEvent::WindowDeactivate);
        QApplication::sendEvent(day, &e);
    }
    void typeWhileTheSyncRuns(const char* held, bool afterTheWrite);
};

// The day view writes its boxes when it loses the focus: after a sync brought
// today's note it must show that note, not write its old box back over it.
TEST_P(SyncDayView, ShowsWhatTheSyncBroughtAndKeepsIt) {
    const std::string cal = makeCalendar("cal");
    noteFromAnotherComputer(cal);
    QWidget* day = openDayView(cal);
    ASSERT_NE(day, nullptr);
    // Still empty, so the text found after the sync can only have come through it.
    EXPECT_EQ(noteBox(day), "");

    const SyncOutcome out = syncFolder(folder());
    EXPECT_TRUE(out.changedHere) << out.text;
    EXPECT_EQ(noteBox(day), "Written on the phone");
    leave(day);
    // Compares the first 20 characters, the length of "Written on the phone", and leaves out
    // whatever fills the rest of the field.
    EXPECT_EQ(LoadDayNote(folder(), "12-22-2026").substr(0, 20), "Written on the phone");
}

// Text typed into the day view while a sync is under way is kept, whether it
// came before the sync's local write (the sync then writes nothing, and the
// next one takes both up) or after it (the boxes already show the synced
// files, and the end of the sync leaves them alone). held: the answer held
// back while the user types.
void SyncDayView::typeWhileTheSyncRuns(const char* held, bool afterTheWrite) {
    const std::string cal = makeCalendar("cal");
    noteFromAnotherComputer(cal);
    addItem({.tag = "12-22-2026", .time = "8:00:00 AM", .text = "Gym"});
    QWidget* day = openDayView(cal);
    ASSERT_NE(day, nullptr);
    QPlainTextEdit* box = toDoBox(day);
    ASSERT_NE(box, nullptr);

    HoldOneAnswer hold(transport, held);
    // Put in place after the other computer's sync, whose requests would otherwise have used up
    // the one answer to be held.
    UseProgramSyncTransport(&hold);
    SyncOutcome first;
    bool done = false;
    SyncNow(folder(), [&](const SyncOutcome& out) {
        first = out;
        done = true;
    });
    ASSERT_TRUE(until([&] { return hold.holding(); }));
    // Shows on which side of the local write the sync is standing: the note is in the box only if
    // the files have been written already.
    EXPECT_EQ(noteBox(day), afterTheWrite ? "Written on the phone" : "");
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QTest::keyClicks(box, "Typed meanwhile");
    hold.letGo();
    ASSERT_TRUE(until([&] { return done; }));
    // Only after the sync is done, and before hold goes out of scope, so the program never sends
    // through a transport that no longer exists.
    UseProgramSyncTransport(nullptr);

    EXPECT_EQ(box->toPlainText().toStdString(), "Typed meanwhile");
    if (afterTheWrite) {
        EXPECT_TRUE(first.ok) << first.text;
        EXPECT_EQ(noteBox(day), "Written on the phone");
    } else {
        // Written at once, so the sync found the folder changed.
        EXPECT_FALSE(first.ok);
        EXPECT_NE(first.text.find("changed during the sync"), std::string::npos) << first.text;
        EXPECT_EQ(LoadDayTasks(folder(), "12-22-2026").entries[0].substr(0, 15), "Typed meanwhile");
        EXPECT_EQ(noteBox(day), "");
    }
    // The next sync completes the work; the leave before it writes the box.
    const SyncOutcome next = syncFolder(folder());
    EXPECT_TRUE(next.ok) << next.text;
    // After a write, the first sync had already sent "Gym", so only the typed task is left: 1
    // sent. Otherwise the first sync gave up, and "Gym", the typed task and the other computer's
    // note all remain: 2 sent, 1 received.
    EXPECT_NE(next.text.find(afterTheWrite ? "1 sent" : "2 sent, 1 received"), std::string::npos)
        << next.text;
    EXPECT_EQ(box->toPlainText().toStdString(), "Typed meanwhile");
    EXPECT_EQ(noteBox(day), "Written on the phone");
    leave(day);
    EXPECT_EQ(LoadDayTasks(folder(), "12-22-2026").entries[0].substr(0, 15), "Typed meanwhile");
    EXPECT_EQ(LoadDayNote(folder(), "12-22-2026").substr(0, 20), "Written on the phone");
}

TEST_P(SyncDayView, TextTypedBeforeTheSyncWritesIsKept) {
    // The answer to the first REPORT is needed before anything can be written here, so the note
    // box is still empty while it is held.
    typeWhileTheSyncRuns("REPORT", false);
}

TEST_P(SyncDayView, TextTypedAfterTheSyncWroteIsKept) {
    // The first PUT goes out after the local write, so the boxes already show the note while its
    // answer is held.
    typeWhileTheSyncRuns("PUT", true);
}

// What the server sends is read, checked and planned into the local write in
// workers: held at each of those steps, the program's timers fire and its
// windows take what is typed; let go, the sync ends as it does unheld.
TEST_P(SyncDayView, WhileTheServersAnswersAreReadTheProgramKeepsGoing) {
    const std::string cal = makeCalendar("cal");
    noteFromAnotherComputer(cal);
    QWidget* day = openDayView(cal);
    ASSERT_NE(day, nullptr);
    // These names must match the workers' own step names, in the order the sync reaches them, as
    // the loop below waits for each in turn.
    const std::vector<std::string> steps = {"reading the server's answer",
                                            "checking what the server sent",
                                            "planning the changes here"};
    HeldWorkers held({steps.begin(), steps.end()});
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QLineEdit typed;
    typed.show();
    SyncOutcome out;
    bool done = false;
    SyncNow(folder(), [&](const SyncOutcome& o) {
        out = o;
        done = true;
    });
    // Held until let go: nothing but a free event loop moves the timer and
    // the box on meanwhile.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        ASSERT_TRUE(until([&] { return held.holding() == steps[k]; })) << steps[k];
        const int before = ticks;
        // Posted, not sent: a posted event is delivered only when the event loop gets to it, so
        // the letter's arrival shows that the loop is running. Qt deletes the event after
        // delivery.
        QCoreApplication::postEvent(&typed, new QKeyEvent(QEvent::KeyPress, Qt::Key_A,
                                                          Qt::NoModifier, QStringLiteral("a")));
        EXPECT_TRUE(until([&] { return ticks - before >= 3; })) << steps[k];
        // One letter is posted at each step, so the box must hold 1, 2 and then 3 characters as k
        // goes from 0 to 2.
        EXPECT_TRUE(until([&] { return typed.text().size() == static_cast<int>(k) + 1; }))
            << steps[k];
        EXPECT_FALSE(done) << steps[k];
        held.letGo();
    }
    ASSERT_TRUE(until([&] { return done; }));
    EXPECT_EQ(typed.text(), QStringLiteral("aaa"));
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_TRUE(out.changedHere) << out.text;
    // This folder has no entries of its own, so nothing is sent and the note from the other
    // computer is the one thing received.
    EXPECT_NE(out.text.find("0 sent, 1 received"), std::string::npos) << out.text;
    EXPECT_EQ(noteBox(day), "Written on the phone");
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncTab, ::testing::ValuesIn(sync::dav_test::kServers),
                         sync::dav_test::ServerName);
// Parameters belong to one fixture class, so the derived suite needs its own line; the one above
// does not cover its tests.
INSTANTIATE_TEST_SUITE_P(Servers, SyncDayView, ::testing::ValuesIn(sync::dav_test::kServers),
                         sync::dav_test::ServerName);

} // namespace
} // namespace kd::test
