// Two program folders kept in step through real CalDAV servers (Radicale and
// Xandikos, each case against both) on 127.0.0.1 at a free port, in a
// scratch folder; started for this program and stopped after it.
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/radicale.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"
#include "sync/calendar_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/sync_local.h"

#include "radicale_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
namespace fs = std::filesystem;

namespace {

// Debian's python, where its python3-caldav is (not one a PATH puts first).
QString Python3() {
    const QString system = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

// tests/support/fault_proxy.py between the program and the server: a real
// socket on loopback whose at-th answer is cut, held back or spoiled.
class FaultProxy {
public:
    bool start(quint16 upstream, const char* fault, int at) {
        proc_.start(Python3(), {FAULT_PROXY, QString::number(upstream), fault, QString::number(at),
                                QString::number(kDelaySeconds)});
        if (!proc_.waitForStarted(5000)) return false;
        while (!proc_.canReadLine())
            if (!proc_.waitForReadyRead(10000)) return false;
        port_ = proc_.readLine().trimmed().toUShort();
        return port_ != 0;
    }
    ~FaultProxy() {
        proc_.closeWriteChannel(); // it ends when its input closes
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static constexpr int kDelaySeconds = 3;

private:
    QProcess proc_;
    quint16 port_ = 0;
};

class ServerSync : public ::testing::TestWithParam<ServerKind> {
protected:
    static void SetUpTestSuite() { servers_ = new Servers; }
    static void TearDownTestSuite() {
        delete servers_;
        servers_ = nullptr;
    }
    // A calendar of its own for each test.
    void SetUp() override {
        std::string why;
        server_ = servers_->of(GetParam(), "alice", why);
        if (!server_) GTEST_SKIP() << why;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = server_->calendarHome("alice") + name + "/";
        DavResult made;
        wait([&](auto done) {
            client.makeCollection(server_->url(path_), true, "Kestrelday", [&, done](DavResult r) {
                made = r;
                done();
            });
        });
        ASSERT_TRUE(made.ok) << made.error;
    }

    DavCollection calendar() {
        std::vector<DavCollection> found;
        DavResult res;
        wait([&](auto done) {
            client.discover(server_->url(), [&, done](DavResult r, std::vector<DavCollection> c) {
                res = r;
                found = std::move(c);
                done();
            });
        });
        EXPECT_TRUE(res.ok) << res.error;
        for (const DavCollection& c : found)
            if (c.calendar && c.url == server_->url(path_)) return c;
        ADD_FAILURE() << "no calendar found";
        return {};
    }

    // The resource at url as the server has it now.
    std::string fetch(const std::string& url) {
        std::string out;
        wait([&](auto done) {
            client.get(url, [&, done](DavResult, std::string b, std::string) {
                out = b;
                done();
            });
        });
        return out;
    }

    // through: another client (and transport) for the sync's requests; at: the
    // collection's address through a proxy instead of the server's own.
    // zone: the system's, as the program passes it.
    SyncReport sync(const fs::path& folder, DavClient* through = nullptr, bool expectOk = true,
                    const FaultProxy* at = nullptr, const std::string& zone = "UTC") {
        DavCollection cal = calendar();
        if (at) cal.url = at->url(path_);
        CalendarSync s(through ? *through : client, folder, zone, "20261222T090000Z");
        SyncReport out;
        wait([&](auto done) {
            s.run(cal, [&, done](SyncReport r) {
                out = r;
                done();
            });
        });
        if (expectOk) {
            EXPECT_TRUE(out.ok) << out.error;
        }
        return out;
    }

    static std::vector<std::string> texts(const fs::path& folder) {
        LocalCalendar local;
        EXPECT_TRUE(
            ReadLocalCalendar(folder, {"VEVENT", "VTODO", "VJOURNAL"}, "20261222T090000Z", local));
        std::vector<std::string> out;
        for (const std::string& c : local.components) {
            const std::size_t at = c.find("\nSUMMARY:");
            std::string t = c.substr(at + 9, c.find('\r', at) - at - 9), plain;
            for (std::size_t i = 0; i < t.size(); ++i)
                if (t[i] != '\\' || ++i < t.size()) plain += t[i]; // iCalendar's escapes
            out.push_back(plain);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static void addItem(const fs::path& folder, const test::ItemFields& f) {
        const std::string path = IsRecurringTag(f.tag) ? RecurringFilePath(folder).string()
                                                       : MonthFilePath(folder, f.tag).string();
        ASSERT_TRUE(RecordFile(path, ScheduleItem::kSize).append(test::MakeItem(f).encode()));
    }

    static void addToDo(const fs::path& folder, const std::string& date, const std::string& text) {
        std::string rec(TaskRecord::kSize, ' ');
        putField(rec, TaskRecord::kDateAt, TaskRecord::kDateWidth, date);
        for (int i = 1; i <= kToDoEntries; ++i)
            rec[TaskRecord::markAt(i)] = '0';
        putField(rec, TaskRecord::entryAt(1), TaskRecord::kEntryWidth, text);
        ASSERT_TRUE(RecordFile(TaskFilePath(folder, date).string(), TaskRecord::kSize).append(rec));
    }

    static void addNote(const fs::path& folder, const std::string& date, const std::string& text) {
        std::string rec(NoteRecord::kSize, ' ');
        putField(rec, NoteRecord::kDateAt, NoteRecord::kDateWidth, date);
        putField(rec, NoteRecord::kNoteAt, NoteRecord::kNoteWidth, text);
        ASSERT_TRUE(RecordFile(NoteFilePath(folder, date).string(), NoteRecord::kSize).append(rec));
    }

    // Runs spoiled(folder, at, requests) for at = 1, 2, ... until a sync makes
    // fewer than at requests (that round, unspoiled, is cleaned up too): a fresh folder each time
    // with one record of its own to send, against a server holding two records of another folder.
    // After each: the folder holds its own record or everything, whole; a
    // failure is told in plain words (containing words, when given); the next
    // sync completes; another folder gets each record once. Returns the cases.
    template <typename F>
    int spoilEachRequest(const std::string& name, const char* words, F spoiled) {
        if (!seeded_) {
            addItem(a.path(), {.tag = "12-24-2026", .time = "8:00:00 PM", .text = "Dinner"});
            addToDo(a.path(), "12-24-2026", "Wrap presents");
            sync(a.path());
            seeded_ = true;
        }
        const std::vector<std::string> all{"Dinner", "Gift list", "Wrap presents"};
        int cases = 0;
        for (int at = 1;; ++at) {
            test::TempProgramFolder c;
            addItem(c.path(), {.tag = "12-25-2026", .time = "7:00:00 AM", .text = "Gift list"});
            int requests = 0;
            const SyncReport r = spoiled(c.path(), at, requests);
            // Fewer requests than at: nothing was spoiled, the last round.
            const bool past = requests < at;
            cases += !past;
            const std::string where = name + " at request " + std::to_string(at);
            const std::vector<std::string> now = texts(c.path());
            if (!r.ok) {
                EXPECT_FALSE(r.error.empty()) << where;
                EXPECT_EQ(r.error.find_first_of("<>\r\n"), std::string::npos)
                    << where << ": " << r.error;
                EXPECT_EQ(r.error.find("BEGIN:"), std::string::npos) << where << ": " << r.error;
                EXPECT_NE(r.summary().find(words), std::string::npos)
                    << where << ": " << r.summary();
                EXPECT_TRUE(now == std::vector<std::string>{"Gift list"} || now == all)
                    << where << ": " << ::testing::PrintToString(now);
            }
            sync(c.path());
            EXPECT_EQ(texts(c.path()), all) << where;
            test::TempProgramFolder d;
            sync(d.path());
            EXPECT_EQ(texts(d.path()), all) << where;
            // Take the pushed record off the server again for the next case.
            EXPECT_TRUE(
                RecordFile(MonthFilePath(c.path(), "12-25-2026").string(), ScheduleItem::kSize)
                    .remove(1, c.data() / "scratch.tmp"));
            EXPECT_EQ(sync(c.path()).deletedThere, 1) << where;
            if (past) return cases;
        }
    }

    static Servers* servers_;
    test::LoopbackServer* server_ = nullptr;
    std::string path_;
    bool seeded_ = false;
    QtHttpTransport transport;
    DavClient client{transport, "alice", "secret"};
    test::TempProgramFolder a, b;
};

Servers* ServerSync::servers_ = nullptr;

TEST_P(ServerSync, ItemsEditsAndDeletesFollowBetweenTwoFolders) {
    addItem(a.path(), {.tag = "12-21-2026", .time = "3:00:00 PM", .text = "Dentist"});
    addItem(a.path(), {.tag = "EVERYMON", .time = "9:00:00 AM", .text = "Standup"});
    EXPECT_EQ(sync(a.path()).sent, 2);
    EXPECT_EQ(sync(b.path()).received, 2);
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Dentist", "Standup"}));

    // Nothing changed: nothing moves either way, in one request (sync-collection).
    FaultyTransport counting(transport, 0, FaultyTransport::Fault::NoAnswer);
    DavClient counted(counting, "alice", "secret");
    const SyncReport idle = sync(b.path(), &counted);
    EXPECT_EQ(idle.sent + idle.received + idle.deletedHere + idle.deletedThere, 0);
    EXPECT_EQ(counting.requests(), 1);
    // A token the server no longer knows: the members are listed instead.
    SyncState state;
    ASSERT_TRUE(LoadSyncState(b.path(), state));
    ASSERT_EQ(state.tokens.size(), 1u);
    state.tokens[0].token = "http://radicale.org/ns/sync/0123456789abcdef";
    ASSERT_TRUE(SaveSyncState(b.path(), state));
    const SyncReport relisted = sync(b.path());
    EXPECT_EQ(relisted.sent + relisted.received + relisted.deletedHere + relisted.deletedThere, 0);
    ASSERT_TRUE(LoadSyncState(b.path(), state));
    EXPECT_NE(state.tokens.at(0).token, "http://radicale.org/ns/sync/0123456789abcdef");

    // An edit of the text in A, a delete in B.
    ASSERT_TRUE(RecordFile(MonthFilePath(a.path(), "12-21-2026").string(), ScheduleItem::kSize)
                    .overwrite(1, test::MakeItem({.tag = "12-21-2026",
                                                  .time = "3:00:00 PM",
                                                  .text = "Dentist, bring X-rays"})
                                      .encode()));
    ASSERT_TRUE(RecordFile(RecurringFilePath(b.path()).string(), ScheduleItem::kSize)
                    .remove(1, b.data() / "scratch.tmp"));
    sync(a.path());
    sync(b.path());
    sync(a.path());
    EXPECT_EQ(texts(a.path()), (std::vector<std::string>{"Dentist, bring X-rays"}));
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Dentist, bring X-rays"}));
}

// The token A keeps after sending must cover what it sent: a server that
// reports only the changes after the stored token (Xandikos) then tells A
// of B's delete and edit, and A holds what B holds, each item once.
TEST_P(ServerSync, ADeleteAndAnEditElsewhereReachTheFolderThatSentThem) {
    addItem(a.path(), {.tag = "12-21-2026", .time = "3:00:00 PM", .text = "Dentist"});
    addItem(a.path(), {.tag = "12-21-2026", .time = "5:00:00 PM", .text = "Haircut"});
    EXPECT_EQ(sync(a.path()).sent, 2);
    EXPECT_EQ(sync(b.path()).received, 2);
    const RecordFile month(MonthFilePath(b.path(), "12-21-2026").string(), ScheduleItem::kSize);
    ASSERT_TRUE(month.remove(2, b.data() / "scratch.tmp"));
    ASSERT_TRUE(month.overwrite(
        1,
        test::MakeItem({.tag = "12-21-2026", .time = "4:00:00 PM", .text = "Dentist"}).encode()));
    sync(b.path());
    for (int round = 1; round <= 2; ++round) {
        sync(a.path());
        EXPECT_EQ(texts(a.path()), (std::vector<std::string>{"Dentist"})) << "sync " << round;
        const RecordFile mine(MonthFilePath(a.path(), "12-21-2026").string(), ScheduleItem::kSize);
        std::string rec;
        ASSERT_TRUE(mine.readExisting(1, rec));
        EXPECT_EQ(ScheduleItem::decode(rec).time(), "4:00:00 PM") << "sync " << round;
    }
}

TEST_P(ServerSync, ToDosAndNotesFollowAndADeleteOfAToDoEmptiesItsSlot) {
    addToDo(a.path(), "12-22-2026", "Buy stamps");
    addNote(a.path(), "12-22-2026", "Quiet day");
    EXPECT_EQ(sync(a.path()).sent, 2);
    EXPECT_EQ(sync(b.path()).received, 2);
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Buy stamps", "Quiet day"}));

    std::string rec;
    const RecordFile tasks(TaskFilePath(b.path(), "12-22-2026").string(), TaskRecord::kSize);
    ASSERT_TRUE(tasks.readExisting(1, rec));
    putField(rec, TaskRecord::entryAt(1), TaskRecord::kEntryWidth, "");
    ASSERT_TRUE(tasks.overwrite(1, rec));
    EXPECT_EQ(sync(b.path()).deletedThere, 1);
    EXPECT_EQ(sync(a.path()).deletedHere, 1);
    EXPECT_EQ(texts(a.path()), (std::vector<std::string>{"Quiet day"}));
}

TEST_P(ServerSync, AChangeOnBothSidesKeepsBoth) {
    addItem(a.path(), {.tag = "12-23-2026", .time = "10:00:00 AM", .text = "Review"});
    sync(a.path());
    sync(b.path());
    // Ticked done in A, an alarm set in B: the same UID, changed on both sides.
    const auto month = [](const fs::path& f) {
        return RecordFile(MonthFilePath(f, "12-23-2026").string(), ScheduleItem::kSize);
    };
    ASSERT_TRUE(month(a.path()).overwrite(
        1, test::MakeItem(
               {.tag = "12-23-2026", .time = "10:00:00 AM", .text = "Review", .complete = "1"})
               .encode()));
    ASSERT_TRUE(month(b.path()).overwrite(
        1, test::MakeItem(
               {.tag = "12-23-2026", .time = "10:00:00 AM", .text = "Review", .mode = "MSG"})
               .encode()));
    EXPECT_EQ(sync(a.path()).sent, 1);
    const SyncReport both = sync(b.path());
    EXPECT_EQ(both.conflicts, 1);
    EXPECT_NE(both.summary().find("changed on both sides"), std::string::npos) << both.summary();
    const std::vector<std::string> kept{"CONFLICT -- Review", "Review"};
    EXPECT_EQ(texts(b.path()), kept);
    int count = 0;
    ASSERT_TRUE(month(b.path()).count(count));
    ASSERT_EQ(count, 2);
    std::string mine;
    ASSERT_TRUE(month(b.path()).readExisting(1, mine));
    EXPECT_EQ(trim(ScheduleItem::decode(mine).AlarmMode),
              "MSG"); // the local version stays as it was

    sync(b.path()); // the conflict copy goes up
    sync(a.path());
    EXPECT_EQ(texts(a.path()), kept);
    const SyncReport idle = sync(b.path());
    EXPECT_EQ(idle.sent + idle.received + idle.conflicts, 0);
}

// Every request of a sync spoiled in turn, each way: nothing local is lost or
// half-written, the user gets a reason, and the next sync completes the work
// without duplicates on either side.
// Records are positions: an edit made while the server is asked must not be
// overwritten or shift what the sync removes. The sync stops before writing
// and the next one takes the edit up.
TEST_P(ServerSync, AnEditWhileTheServerIsAskedStopsTheSyncBeforeItWrites) {
    addItem(a.path(), {.tag = "12-21-2026", .time = "3:00:00 PM", .text = "Dentist"});
    addItem(a.path(), {.tag = "12-21-2026", .time = "5:00:00 PM", .text = "Haircut"});
    sync(a.path());
    sync(b.path());
    // A deletes Haircut, its second record.
    ASSERT_TRUE(RecordFile(MonthFilePath(a.path(), "12-21-2026").string(), ScheduleItem::kSize)
                    .remove(2, a.data() / "scratch.tmp"));
    sync(a.path());
    // While B's sync asks the server, B's user deletes its first record and
    // adds Lunch. B holds the two in the order the server listed them, which
    // its folder order decides: either way the edit moves what is at Haircut's
    // place when the sync read (Lunch, or Dentist).
    const std::string month = MonthFilePath(b.path(), "12-21-2026").string();
    const std::string first =
        ScheduleItem::decode(RecordFile(month, ScheduleItem::kSize).read(1)).description();
    ASSERT_TRUE(first == "Dentist" || first == "Haircut") << first;
    const std::vector<std::string> edited = first == "Dentist"
                                                ? std::vector<std::string>{"Haircut", "Lunch"}
                                                : std::vector<std::string>{"Dentist", "Lunch"};
    // Haircut went on A; what B's user did not delete stays.
    const std::vector<std::string> merged =
        first == "Dentist" ? std::vector<std::string>{"Lunch"} : edited;
    class Editing final : public HttpTransport {
    public:
        Editing(HttpTransport& real, std::function<void()> edit) : real_(real), edit_(edit) {}
        void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
            real_.send(std::move(req), [this, done](HttpResponse r) {
                if (edit_) std::exchange(edit_, nullptr)();
                done(std::move(r));
            });
        }

    private:
        HttpTransport& real_;
        std::function<void()> edit_;
    } editing(transport, [&] {
        ASSERT_TRUE(RecordFile(month, ScheduleItem::kSize).remove(1, b.data() / "scratch.tmp"));
        addItem(b.path(), {.tag = "12-21-2026", .time = "1:00:00 PM", .text = "Lunch"});
    });
    DavClient through(editing, "alice", "secret");
    const SyncReport stopped = sync(b.path(), &through, false);
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.error.find("changed during the sync"), std::string::npos) << stopped.error;
    EXPECT_EQ(texts(b.path()), edited);
    sync(b.path());
    EXPECT_EQ(texts(b.path()), merged);
    sync(a.path());
    EXPECT_EQ(texts(a.path()), merged);
}

TEST_P(ServerSync, AFaultAtAnyRequestLosesNothingAndTheNextSyncCompletes) {
    using Fault = FaultyTransport::Fault;
    int cases = 0;
    for (Fault fault : {Fault::NoAnswer, Fault::ServerError, Fault::Unauthorized, Fault::Cut,
                        Fault::Garbled, Fault::Refused}) {
        cases += spoilEachRequest("fault " + std::to_string(static_cast<int>(fault)), "",
                                  [&](const fs::path& folder, int at, int& requests) {
                                      FaultyTransport faulty(transport, at, fault);
                                      DavClient through(faulty, "alice", "secret");
                                      const SyncReport r = sync(folder, &through, false);
                                      requests = faulty.requests();
                                      return r;
                                  });
    }
    EXPECT_GT(cases, 15);
}

// The same over a real socket: a proxy on loopback between the program and
// Radicale cuts, holds back beyond the client's timeout or spoils the answer
// to each request in turn.
TEST_P(ServerSync, AProxyThatCutsDelaysOrSpoilsAnswersLosesNothing) {
    struct Case {
        const char* fault;
        const char* words; // what the user is told when the sync fails
    };
    const Case table[] = {
        {"cut", "the connection to the server was cut"},
        {"delay", "did not answer in time"},
        {"truncate", ""},
        {"badxml", "cannot be read"},
        {"badical", ""},
        {"503", "the server has a problem (503)"},
        {"401", "refused the user name or password"},
        {"403", "does not allow"},
        {"412", ""},
    };
    // Only the held-back answers meet a short timeout: a busy machine does not
    // make the other cases fail for another reason.
    QtHttpTransport impatient(FaultProxy::kDelaySeconds * 1000 / 3);
    int cases = 0;
    for (const Case& c : table) {
        cases +=
            spoilEachRequest(c.fault, c.words, [&](const fs::path& folder, int at, int& requests) {
                FaultProxy proxy;
                EXPECT_TRUE(proxy.start(server_->port(), c.fault, at));
                FaultyTransport counting(std::string_view(c.fault) == "delay" ? impatient
                                                                              : transport,
                                         0, FaultyTransport::Fault::NoAnswer);
                DavClient through(counting, "alice", "secret");
                const SyncReport r = sync(folder, &through, false, &proxy);
                requests = counting.requests();
                return r;
            });
    }
    EXPECT_GT(cases, 25);
}

// Another client (python3-caldav) creates, changes and deletes events and a
// To-Do on the server: a sync brings each change here; a change made here
// (the To-Do ticked done, a new item) reaches that client.
TEST_P(ServerSync, AnotherClientsChangesAppearHereAndOursThere) {
    const QString url = QString::fromStdString(server_->url(path_));
    auto client = [&](const char* what) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(Python3(), {CALDAV_CLIENT, what, url, "alice", "secret"});
        if (!p.waitForFinished(30000)) p.kill();
        p.waitForFinished(3000);
        const std::string out = p.readAll().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), 0) << what << ": " << out;
        return out;
    };
    {
        QProcess probe;
        probe.start(Python3(), {"-c", "import caldav"});
        probe.waitForFinished(30000);
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "python3-caldav is not installed (scripts/deps.sh installs it)";
    }
    client("create");
    EXPECT_EQ(sync(a.path()).received, 3);
    EXPECT_EQ(texts(a.path()),
              (std::vector<std::string>{"Call the plumber", "Dentist", "Lunch with Ann"}));

    client("change"); // lunch an hour later and renamed, the dentist gone
    sync(a.path());
    EXPECT_EQ(texts(a.path()),
              (std::vector<std::string>{"Call the plumber", "Lunch with Ann and Bob"}));
    const RecordFile month(MonthFilePath(a.path(), "12-28-2026").string(), ScheduleItem::kSize);
    int count = 0;
    ASSERT_TRUE(month.count(count));
    ASSERT_EQ(count, 1);
    std::string rec;
    ASSERT_TRUE(month.readExisting(1, rec));
    EXPECT_EQ(ScheduleItem::decode(rec).time(), "1:00:00 PM");

    // Here: the To-Do ticked done and an item added.
    const RecordFile tasks(TaskFilePath(a.path(), "12-29-2026").string(), TaskRecord::kSize);
    ASSERT_TRUE(tasks.readExisting(1, rec));
    rec[TaskRecord::markAt(1)] = '1';
    ASSERT_TRUE(tasks.overwrite(1, rec));
    addItem(a.path(), {.tag = "12-30-2026", .time = "5:00:00 PM", .text = "Piano lesson"});
    const SyncReport up = sync(a.path());
    EXPECT_EQ(up.sent, 2) << up.summary();
    EXPECT_EQ(client("list"), "Call the plumber [done]\nLunch with Ann and Bob\nPiano lesson\n");
    const SyncReport idle = sync(a.path());
    EXPECT_EQ(idle.sent + idle.received + idle.deletedHere + idle.deletedThere, 0);
}

// The command line, as a script runs it: the setup keeps address and user in
// \config and no password in any file of the folder; a sync then needs the
// password on standard input when there is no secret store (as here).
TEST_P(ServerSync, TheCommandLineSetsUpAndSyncs) {
    auto run = [&](const QStringList& args, const QByteArray& input, std::string& out) {
        return RunProgram(KESTRELDAY_BIN, a.path(), args, input, out);
    };
    addItem(a.path(), {.tag = "12-26-2026", .time = "11:00:00 AM", .text = "Boxing day walk"});
    std::string out;
    const QString url = QString::fromStdString(server_->url(path_));
    EXPECT_EQ(run({"--sync-setup", url, "alice", "--password-stdin"}, "secret\n", out), 0) << out;
    for (const auto& e : fs::recursive_directory_iterator(a.path())) {
        if (e.is_regular_file()) {
            EXPECT_EQ(test::readFile(e.path()).find("secret"), std::string::npos) << e.path();
        }
    }
    if (out.find("There is no secret store") == std::string::npos) {
        GTEST_SKIP() << "a secret store answered: " << out;
    }
    EXPECT_EQ(run({"--sync"}, "", out), 1) << out;
    EXPECT_NE(out.find("--password-stdin"), std::string::npos) << out;
    if (server_->checksPasswords()) {
        EXPECT_EQ(run({"--sync", "--password-stdin"}, "wrong\n", out), 1) << out;
        EXPECT_NE(out.find("user name or password"), std::string::npos) << out;
    }
    EXPECT_EQ(run({"--sync", "--password-stdin"}, "secret\n", out), 0) << out;
    EXPECT_NE(out.find("1 sent"), std::string::npos) << out;
    sync(b.path());
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Boxing day walk"}));
}

// An event made on a phone, edited here, stays the phone's event: the same
// href and UID, patched with If-Match, its location, attendee, alarm, time
// zone and X- property kept. Edited on both sides, both versions stay, the
// server's marked "CONFLICT -- ", and the user is told.
TEST_P(ServerSync, AnEventEditedHereIsPatchedWhereItIsAndAConflictIsMarked) {
    const std::string phone =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
        "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
        "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:phone-event-1\r\nDTSTAMP:20261201T080000Z\r\n"
        "DTSTART;TZID=Europe/Paris:20261221T150000\r\nDTEND;TZID=Europe/Paris:20261221T160000\r\n"
        "SUMMARY:Project review\r\nLOCATION:Room 4\r\n"
        "ATTENDEE;CN=Ann:mailto:ann@example.org\r\nX-PHONE-COLOUR:teal\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Review\r\nTRIGGER:-PT15M\r\n"
        "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const std::string url = DavClient::Resolve(server_->url(path_), "phone-event-1.ics");
    DavResult put;
    wait([&](auto done) {
        client.put(url, phone, "text/calendar", "", [&, done](DavResult r, std::string) {
            put = r;
            done();
        });
    });
    ASSERT_TRUE(put.ok) << put.error;
    auto body = [&] { return fetch(url); };
    auto retext = [](const fs::path& folder, const std::string& text) {
        const RecordFile month(MonthFilePath(folder, "12-21-2026").string(), ScheduleItem::kSize);
        std::string rec;
        ASSERT_TRUE(month.readExisting(1, rec));
        ScheduleItem it = ScheduleItem::decode(rec);
        it.Description = text;
        ASSERT_TRUE(month.overwrite(1, it.encode()));
    };
    EXPECT_EQ(sync(a.path(), nullptr, true, nullptr, "Europe/Berlin").received, 1);
    EXPECT_EQ(sync(b.path(), nullptr, true, nullptr, "Europe/Berlin").received, 1);

    retext(a.path(), "Project review, bring slides");
    const SyncReport edited = sync(a.path(), nullptr, true, nullptr, "Europe/Berlin");
    EXPECT_EQ(edited.sent, 1);
    EXPECT_EQ(edited.deletedThere, 0);
    const std::string after = body();
    EXPECT_NE(after.find("Project review\\, bring slides"), std::string::npos) << after;
    for (const char* kept :
         {"UID:phone-event-1", "LOCATION:Room 4", "ATTENDEE;CN=Ann:mailto:ann@example.org",
          "X-PHONE-COLOUR:teal", "TRIGGER:-PT15M", "DTSTART;TZID=Europe/Paris:20261221T150000",
          "TZID:Europe/Paris"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << " in\n" << after;
    std::vector<RemoteEntry> members;
    wait([&](auto done) {
        client.list(server_->url(path_), [&, done](DavResult, std::vector<RemoteEntry> m) {
            members = std::move(m);
            done();
        });
    });
    EXPECT_EQ(members.size(), 1u) << "patched, not made anew";

    // B edits the same event meanwhile: both kept, the server's marked.
    retext(b.path(), "Project review moved online");
    const SyncReport both = sync(b.path(), nullptr, true, nullptr, "Europe/Berlin");
    EXPECT_EQ(both.conflicts, 1);
    EXPECT_NE(both.summary().find("changed on both sides"), std::string::npos) << both.summary();
    const std::vector<std::string> kept{"CONFLICT -- Project review, bring slides",
                                        "Project review moved online"};
    EXPECT_EQ(texts(b.path()), kept);
    EXPECT_NE(body().find("Project review moved online"), std::string::npos) << body();
    sync(b.path(), nullptr, true, nullptr, "Europe/Berlin"); // the conflict copy goes up
    sync(a.path(), nullptr, true, nullptr, "Europe/Berlin");
    EXPECT_EQ(texts(a.path()), kept);
}

// Entries made on a phone, edited here, are patched where they are: an event
// moved to another hour keeps its length in its own zone, a To-Do's edited
// text and done mark leave its priority, description, category, alarm and X-
// properties as they are. A To-Do edited on both sides keeps both, the
// server's marked "CONFLICT -- ".
TEST_P(ServerSync, AnEventMovedOrAToDoEditedHereKeepsWhatThePhoneGaveIt) {
    const std::string paris =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
        "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
        "END:VTIMEZONE\r\n";
    auto phone = [](const std::string& body) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n" + body +
               "END:VCALENDAR\r\n";
    };
    const std::string alarm =
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Soon\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    // A To-Do of its own date for each case, so that it stands in the first slot.
    auto todo = [&](const std::string& n, const std::string& day) {
        return phone("BEGIN:VTODO\r\nUID:phone-todo-" + n +
                     "\r\nDTSTAMP:20261201T080000Z\r\nDUE;VALUE=DATE:202612" + day +
                     "\r\nSUMMARY:Buy milk\r\nDESCRIPTION:Semi-skimmed\r\nPRIORITY:1\r\n"
                     "CATEGORIES:Errands\r\nSTATUS:NEEDS-ACTION\r\nX-PHONE-COLOUR:teal\r\n" +
                     alarm + "END:VTODO\r\n");
    };
    auto toDoOf = [](const fs::path& folder, const std::string& day, auto change) {
        const std::string date = "12-" + day + "-2026";
        DayTasks t = LoadDayTasks(folder, date);
        change(t);
        ASSERT_TRUE(SaveDayTasks(folder, date, t));
    };
    auto todoKept = [](const std::string& n, const std::string& day) {
        return std::vector<std::string>{
            "UID:phone-todo-" + n,        "DESCRIPTION:Semi-skimmed", "PRIORITY:1",
            "CATEGORIES:Errands",         "TRIGGER:-PT15M",           "X-PHONE-COLOUR:teal",
            "DUE;VALUE=DATE:202612" + day};
    };
    const struct Case {
        const char* what;
        std::string name, phone;
        std::string day; // of a To-Do
        std::function<void(const fs::path&)> edit;
        std::vector<std::string> now, kept;
        const char* other; // an edit of the same entry elsewhere, or none
    } cases[] = {
        {"an event moved an hour later",
         "phone-event-1.ics",
         phone(paris +
               "BEGIN:VEVENT\r\nUID:phone-event-1\r\nDTSTAMP:20261201T080000Z\r\n"
               "DTSTART;TZID=Europe/Paris:20261221T140000\r\n"
               "DTEND;TZID=Europe/Paris:20261221T160000\r\nSUMMARY:Project review\r\n"
               "ATTENDEE;CN=Ann:mailto:ann@example.org\r\nX-PHONE-COLOUR:teal\r\n" +
               alarm + "END:VEVENT\r\n"),
         "",
         [](const fs::path& folder) {
             const RecordFile month(MonthFilePath(folder, "12-21-2026").string(),
                                    ScheduleItem::kSize);
             std::string rec;
             ASSERT_TRUE(month.readExisting(1, rec));
             ScheduleItem it = ScheduleItem::decode(rec);
             ASSERT_EQ(it.time(), "2:00:00 PM");
             it.Time = "3:00:00 PM";
             ASSERT_TRUE(month.overwrite(1, it.encode()));
         },
         {"DTSTART;TZID=Europe/Paris:20261221T150000", "DTEND;TZID=Europe/Paris:20261221T170000"},
         {"UID:phone-event-1", "ATTENDEE;CN=Ann:mailto:ann@example.org", "X-PHONE-COLOUR:teal",
          "TRIGGER:-PT15M", "TZID:Europe/Paris", "SUMMARY:Project review"},
         nullptr},
        {"a To-Do's text edited",
         "phone-todo-1.ics",
         todo("1", "22"),
         "22",
         [&](const fs::path& folder) {
             toDoOf(folder, "22", [](DayTasks& t) {
                 ASSERT_EQ(t.entries[0].rfind("Buy milk", 0), 0u) << t.entries[0];
                 t.entries[0].replace(0, 8, "Buy oat milk");
             });
         },
         {"SUMMARY:Buy oat milk", "STATUS:NEEDS-ACTION"},
         todoKept("1", "22"),
         "Buy milk and eggs"},
        {"a To-Do ticked done",
         "phone-todo-2.ics",
         todo("2", "23"),
         "23",
         [&](const fs::path& folder) {
             toDoOf(folder, "23", [](DayTasks& t) { t.done[0] = true; });
         },
         {"SUMMARY:Buy milk", "STATUS:COMPLETED", "COMPLETED:"},
         todoKept("2", "23"),
         nullptr},
    };
    auto members = [&] {
        std::vector<RemoteEntry> m;
        wait([&](auto done) {
            client.list(server_->url(path_), [&, done](DavResult, std::vector<RemoteEntry> all) {
                m = std::move(all);
                done();
            });
        });
        return m.size();
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        const std::string url = DavClient::Resolve(server_->url(path_), c.name);
        DavResult put;
        wait([&](auto done) {
            client.put(url, c.phone, "text/calendar", "", [&, done](DavResult r, std::string) {
                put = r;
                done();
            });
        });
        ASSERT_TRUE(put.ok) << c.what << ": " << put.error;
        ++count;
        test::TempProgramFolder here, there;
        EXPECT_EQ(sync(here.path(), nullptr, true, nullptr, "Europe/Paris").received, count)
            << c.what;
        if (c.other) sync(there.path(), nullptr, true, nullptr, "Europe/Paris");
        c.edit(here.path());
        const SyncReport edited = sync(here.path(), nullptr, true, nullptr, "Europe/Paris");
        EXPECT_EQ(edited.sent, 1) << c.what;
        EXPECT_EQ(edited.deletedThere, 0) << c.what;
        const std::string after = fetch(url);
        for (const std::vector<std::string>* lines : {&c.now, &c.kept})
            for (const std::string& line : *lines)
                EXPECT_NE(after.find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                               << after;
        EXPECT_EQ(members(), count) << c.what << ": patched, not made anew";
        if (!c.other) continue;

        toDoOf(there.path(), c.day, [&](DayTasks& t) { t.entries[0] = c.other; });
        const SyncReport both = sync(there.path(), nullptr, true, nullptr, "Europe/Paris");
        EXPECT_EQ(both.conflicts, 1) << c.what;
        EXPECT_NE(both.summary().find("changed on both sides"), std::string::npos)
            << both.summary();
        const DayTasks kept = LoadDayTasks(there.path(), "12-" + c.day + "-2026");
        EXPECT_EQ(kept.entries[0], c.other) << c.what;
        EXPECT_EQ(kept.entries[1].rfind("CONFLICT -- Buy oat milk", 0), 0u) << kept.entries[1];
        const std::string mine = fetch(url);
        EXPECT_NE(mine.find(std::string("SUMMARY:") + c.other), std::string::npos) << mine;
        EXPECT_NE(mine.find("PRIORITY:1"), std::string::npos) << mine;
    }
}

// Nothing of this computer leaves it: an alarm's sound goes by its file
// name alone, and timed items go in the system's zone with its VTIMEZONE
// (all-day ones as dates), so a folder in another zone shows them at its own
// local time.
TEST_P(ServerSync, TimesGoInTheSystemsZoneAndNoLocalPathGoesOut) {
    addItem(a.path(), {.tag = "12-21-2026",
                       .time = "3:00:00 PM",
                       .text = "Call Boston",
                       .mode = "SOUND",
                       .sound = "/home/u/private/bell.wav"});
    addItem(a.path(), {.tag = "12-22-2026", .time = "12:00:00 AM", .text = "Winter break"});
    EXPECT_EQ(sync(a.path(), nullptr, true, nullptr, "America/New_York").sent, 2);
    std::vector<RemoteEntry> members;
    wait([&](auto done) {
        client.list(server_->url(path_), [&, done](DavResult, std::vector<RemoteEntry> m) {
            members = std::move(m);
            done();
        });
    });
    ASSERT_EQ(members.size(), 2u);
    std::string all;
    for (const RemoteEntry& m : members)
        all += fetch(DavClient::Resolve(server_->url(path_), m.href));
    for (const char* line : {"DTSTART;TZID=America/New_York:20261221T150000\r\n",
                             "BEGIN:VTIMEZONE\r\n", "TZID:America/New_York\r\n",
                             "DTSTART;VALUE=DATE:20261222\r\n", "X-KESTRELDAY-SOUND:bell.wav\r\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;
    EXPECT_EQ(all.find("/home/u"), std::string::npos) << all;
    EXPECT_EQ(all.find("file:"), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n') <= 400, true) << "a lean VTIMEZONE";

    // Berlin is six hours ahead of New York in December; the date stays.
    sync(b.path(), nullptr, true, nullptr, "Europe/Berlin");
    std::vector<std::string> got;
    for (const ScheduleItem& it : ReadAllItems(MonthFilePath(b.path(), "12-21-2026")))
        got.push_back(it.dateTag() + " " + it.time() + " " + trim(it.Description));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"12-21-2026 9:00:00 PM Call Boston",
                                             "12-22-2026 12:00:00 AM Winter break"}));
    // Unchanged on both sides: the next syncs move nothing.
    for (const fs::path& f : {a.path(), b.path()}) {
        const SyncReport idle =
            sync(f, nullptr, true, nullptr, f == a.path() ? "America/New_York" : "Europe/Berlin");
        EXPECT_EQ(idle.sent + idle.received + idle.deletedHere + idle.deletedThere, 0);
    }
}

// A fresh account has no calendar: the sync makes one in the calendar home
// ("Kestrelday", for events and to-dos), says so, and the schedule reaches
// it. A set-up address that names no calendar, or a server that refuses to
// make one, fails with the reason and nothing is sent.
TEST_P(ServerSync, AFreshAccountGetsACalendarAndOneThatIsMissingIsAnError) {
    std::string why;
    test::LoopbackServer* fresh = servers_->of(GetParam(), "user11", why);
    ASSERT_NE(fresh, nullptr) << why;
    addItem(a.path(), {.tag = "12-26-2026", .time = "11:00:00 AM", .text = "Boxing day walk"});
    addToDo(a.path(), "12-26-2026", "Thank-you letters");
    std::string out;
    auto syncAt = [&](const std::string& path) {
        EXPECT_EQ(RunProgram(KESTRELDAY_BIN, a.path(),
                             {"--sync-setup", QString::fromStdString(fresh->url(path)), "user11"},
                             "", out),
                  0)
            << out;
        return RunProgram(KESTRELDAY_BIN, a.path(), {"--sync", "--password-stdin"}, "secret\n",
                          out);
    };
    DavClient user(transport, "user11", "secret");
    auto calendars = [&] {
        std::vector<DavCollection> found, out;
        wait([&](auto done) {
            user.discover(fresh->url(), [&, done](DavResult, std::vector<DavCollection> c) {
                found = std::move(c);
                done();
            });
        });
        for (const DavCollection& c : found)
            if (c.calendar) out.push_back(c);
        return out;
    };

    const std::string missing = fresh->calendarHome("user11") + "holidays/";
    EXPECT_EQ(syncAt(missing), 1) << out;
    EXPECT_NE(out.find("names no calendar"), std::string::npos) << out;
    EXPECT_TRUE(calendars().empty());

    // A server that will not make it: the reason, and nothing made.
    class Refusing final : public HttpTransport {
    public:
        explicit Refusing(HttpTransport& real) : real_(real) {}
        void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
            if (req.method == "MKCALENDAR") {
                real_.send({"OPTIONS", req.url, {}, {}}, [done](HttpResponse) {
                    done({403, {}, {}, {}});
                });
                return;
            }
            real_.send(std::move(req), std::move(done));
        }

    private:
        HttpTransport& real_;
    } refusing(transport);
    DavClient refused(refusing, "user11", "secret");
    CalendarChoice choice;
    wait([&](auto done) {
        refused.discover(fresh->url(), [&, done](DavResult, std::vector<DavCollection> found) {
            ChooseCalendar(refused, found, fresh->url(), {}, [&, done](CalendarChoice c) {
                choice = c;
                done();
            });
        });
    });
    EXPECT_FALSE(choice.any);
    EXPECT_NE(choice.error.find("was not made: the server does not allow this"), std::string::npos)
        << choice.error;

    EXPECT_EQ(syncAt("/user11/"), 0) << out;
    EXPECT_NE(out.find("the calendar \"Kestrelday\" was made"), std::string::npos) << out;
    EXPECT_NE(out.find("2 sent"), std::string::npos) << out;
    const std::vector<DavCollection> made = calendars();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "Kestrelday");
    // Asked for events and to-dos (Xandikos gives every calendar all kinds).
    for (const char* kind : {"VEVENT", "VTODO"})
        EXPECT_NE(std::find(made[0].comps.begin(), made[0].comps.end(), kind), made[0].comps.end())
            << kind;
    // The next sync uses it; nothing is made again.
    EXPECT_EQ(syncAt("/user11/"), 0) << out;
    EXPECT_EQ(out.find("was made"), std::string::npos) << out;
    EXPECT_NE(out.find("0 sent"), std::string::npos) << out;
    EXPECT_EQ(calendars().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerSync, ::testing::ValuesIn(kServers), ServerName);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
