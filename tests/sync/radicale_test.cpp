// Two program folders kept in step through a real CalDAV server: Radicale on
// 127.0.0.1 at a free port, in a scratch folder, with an htpasswd user;
// started for this program and stopped after it.
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"
#include "sync/calendar_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/sync_local.h"

#include "radicale_server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
namespace fs = std::filesystem;

namespace {

class RadicaleSync : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new Radicale;
        server_->start(why_);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // A calendar of its own for each test.
    void SetUp() override {
        if (!why_.empty()) GTEST_SKIP() << why_;
        path_ = std::string("/alice/") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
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

    SyncReport sync(const fs::path& folder, DavClient* through = nullptr, bool expectOk = true) {
        const DavCollection cal = calendar();
        CalendarSync s(through ? *through : client, folder, "UTC", "20261222T090000Z");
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

    static Radicale* server_;
    static std::string why_;
    std::string path_;
    QtHttpTransport transport;
    DavClient client{transport, "alice", "secret"};
    test::TempProgramFolder a, b;
};

Radicale* RadicaleSync::server_ = nullptr;
std::string RadicaleSync::why_;

TEST_F(RadicaleSync, ItemsEditsAndDeletesFollowBetweenTwoFolders) {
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

    // An edit of the text in A (a new UID: delete plus create), a delete in B.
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

TEST_F(RadicaleSync, ToDosAndNotesFollowAndADeleteOfAToDoEmptiesItsSlot) {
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

TEST_F(RadicaleSync, AChangeOnBothSidesKeepsBoth) {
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
TEST_F(RadicaleSync, AnEditWhileTheServerIsAskedStopsTheSyncBeforeItWrites) {
    addItem(a.path(), {.tag = "12-21-2026", .time = "3:00:00 PM", .text = "Dentist"});
    addItem(a.path(), {.tag = "12-21-2026", .time = "5:00:00 PM", .text = "Haircut"});
    sync(a.path());
    sync(b.path());
    // A deletes Haircut, its second record.
    ASSERT_TRUE(RecordFile(MonthFilePath(a.path(), "12-21-2026").string(), ScheduleItem::kSize)
                    .remove(2, a.data() / "scratch.tmp"));
    sync(a.path());
    // While B's sync asks the server, B's user deletes Dentist and adds Lunch:
    // Lunch is now the second record, where Haircut was when the sync read.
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
        ASSERT_TRUE(RecordFile(MonthFilePath(b.path(), "12-21-2026").string(), ScheduleItem::kSize)
                        .remove(1, b.data() / "scratch.tmp"));
        addItem(b.path(), {.tag = "12-21-2026", .time = "1:00:00 PM", .text = "Lunch"});
    });
    DavClient through(editing, "alice", "secret");
    const SyncReport stopped = sync(b.path(), &through, false);
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.error.find("changed during the sync"), std::string::npos) << stopped.error;
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Haircut", "Lunch"}));
    sync(b.path());
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Lunch"}));
    sync(a.path());
    EXPECT_EQ(texts(a.path()), (std::vector<std::string>{"Lunch"}));
}

TEST_F(RadicaleSync, AFaultAtAnyRequestLosesNothingAndTheNextSyncCompletes) {
    using Fault = FaultyTransport::Fault;
    addItem(a.path(), {.tag = "12-24-2026", .time = "8:00:00 PM", .text = "Dinner"});
    addToDo(a.path(), "12-24-2026", "Wrap presents");
    sync(a.path());
    const std::vector<std::string> all{"Dinner", "Gift list", "Wrap presents"};
    int cases = 0;
    for (Fault fault : {Fault::NoAnswer, Fault::ServerError, Fault::Unauthorized, Fault::Cut,
                        Fault::Garbled, Fault::Refused}) {
        for (int at = 1;; ++at) {
            // A fresh folder with one record of its own to send: pulls and a push.
            test::TempProgramFolder c;
            addItem(c.path(), {.tag = "12-25-2026", .time = "7:00:00 AM", .text = "Gift list"});
            FaultyTransport faulty(transport, at, fault);
            DavClient through(faulty, "alice", "secret");
            const SyncReport spoiled = sync(c.path(), &through, false);
            if (faulty.requests() < at) break;
            ++cases;
            const std::string where = "fault " + std::to_string(static_cast<int>(fault)) +
                                      " at request " + std::to_string(at);
            const std::vector<std::string> now = texts(c.path());
            if (!spoiled.ok) {
                EXPECT_FALSE(spoiled.error.empty()) << where;
                // The folder's own record stays; what came is whole.
                EXPECT_TRUE(now == std::vector<std::string>{"Gift list"} || now == all)
                    << where << ": " << ::testing::PrintToString(now);
            }
            sync(c.path());
            EXPECT_EQ(texts(c.path()), all) << where;
            // The pushed record is on the server once: another folder gets each once.
            test::TempProgramFolder d;
            sync(d.path());
            EXPECT_EQ(texts(d.path()), all) << where;
            // Take the pushed record off the server again for the next case.
            ASSERT_TRUE(
                RecordFile(MonthFilePath(c.path(), "12-25-2026").string(), ScheduleItem::kSize)
                    .remove(1, c.data() / "scratch.tmp"));
            EXPECT_EQ(sync(c.path()).deletedThere, 1) << where;
        }
    }
    EXPECT_GT(cases, 15);
}

// The command line, as a script runs it: the setup keeps address and user in
// \config and no password in any file of the folder; a sync then needs the
// password on standard input when there is no secret store (as here).
TEST_F(RadicaleSync, TheCommandLineSetsUpAndSyncs) {
    auto run = [&](const QStringList& args, const QByteArray& input, std::string& out) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(a.path().string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(KESTRELDAY_BIN, args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        out = (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
        return p.exitCode();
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
    EXPECT_EQ(run({"--sync", "--password-stdin"}, "wrong\n", out), 1) << out;
    EXPECT_NE(out.find("user name or password"), std::string::npos) << out;
    EXPECT_EQ(run({"--sync", "--password-stdin"}, "secret\n", out), 0) << out;
    EXPECT_NE(out.find("1 sent"), std::string::npos) << out;
    sync(b.path());
    EXPECT_EQ(texts(b.path()), (std::vector<std::string>{"Boxing day walk"}));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
