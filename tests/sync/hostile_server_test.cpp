// The sync against a hostile server on loopback (tests/support/hostile_dav.py):
// endless and slow bodies, addresses on another server, hrefs outside the
// collection. Nothing is sent elsewhere, nothing waits for ever.
#include "support/temp_folder.h"
#include "sync/calendar_sync.h"
#include "sync/qt_http_transport.h"

#include "radicale_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <sstream>

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
namespace fs = std::filesystem;

namespace {

// Each case runs its own server process and log, so requests of one case never show up in another.
// The server's first output line carries two ports: the first is where the cases send their
// requests, the second stands for a server that must never be reached.
class HostileServer : public ::testing::Test {
protected:
    // A failed ASSERT here skips the case's body, but TearDown still runs, so a server that did
    // start is still ended.
    void SetUp() override {
        // Looks in /usr/bin alone first; when nothing is found there, the bare name leaves the
        // search to PATH.
        const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        proc_.start(python.isEmpty() ? QStringLiteral("python3") : python,
                    {HOSTILE_DAV, QString::fromStdString(log_.string())});
        ASSERT_TRUE(proc_.waitForStarted(5000));
        // waitForReadyRead can return on part of a line, so the loop goes on until a whole line is
        // buffered and neither port is read cut short.
        while (!proc_.canReadLine())
            ASSERT_TRUE(proc_.waitForReadyRead(10000)) << "the server did not start";
        const QStringList ports = QString::fromUtf8(proc_.readLine()).trimmed().split(' ');
        ASSERT_EQ(ports.size(), 2);
        main_ = ports[0].toStdString();
        other_ = ports[1].toStdString();
    }
    void TearDown() override {
        proc_.closeWriteChannel(); // it ends when its input closes
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + main_ + path; }
    // The requests the server saw, one line each.
    std::vector<std::string> requests() const {
        // Reads the log afresh on each call, so the result covers the requests logged up to that
        // moment.
        std::vector<std::string> out;
        std::istringstream in(test::readFile(log_));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The answer is stored before done() ends the wait; the lambdas hold references to locals,
    // which stay valid because this returns only after the wait.
    HttpResponse exchange(HttpTransport& t, const std::string& path) {
        HttpResponse out;
        wait([&](auto done) {
            t.send({"GET", url(path), {}, {}}, [&, done](HttpResponse r) {
                out = std::move(r);
                done();
            });
        });
        return out;
    }

    test::TempProgramFolder dir;
    // Built from dir, so it must stay declared after it. Members are destroyed in reverse order,
    // so proc_ is gone before the folder its log lies in.
    const fs::path log_ = dir.path() / "requests.log";
    QProcess proc_;
    std::string main_, other_;
};

TEST_F(HostileServer, EndlessAndSlowBodiesEndTheExchangeWithAPlainReason) {
    struct Case {
        const char* path;
        const char* says;
    };
    // A silence shorter than the timeout never comes: only the deadline
    // ends the slow body.
    QtHttpTransport t(2000, nullptr, 2500);
    for (const Case& c : {Case{"/chunked/a.ics", "the server's answer is too large"},
                          Case{"/slow/a.ics", "the server did not answer in time"}}) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = exchange(t, c.path);
        // Status 0 means no HTTP status is reported, even though part of a body may have arrived;
        // the empty body keeps a cut-off part from passing as a whole answer.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.error, c.says);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HostileServer, ASyncPastItsDeadlineSendsNothingMore) {
    QtHttpTransport t;
    DavClient client(t, "alice", "secret");
    // Already a second past when the request is made, so the case needs no waiting. The refusal
    // still has to come through the callback, or the wait below would not end.
    client.setDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    DavResult res;
    wait([&](auto done) {
        client.get(url("/cal/alice/work/good.ics"),
                   [&, done](DavResult r, std::string, std::string) {
                       res = r;
                       done();
                   });
    });
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.error.find("took too long"), std::string::npos) << res.error;
    // The path is one the server does serve, so only the empty log shows that the request was held
    // back rather than answered badly.
    EXPECT_TRUE(requests().empty());
}

TEST_F(HostileServer, CredentialsGoToTheSetupsServerOnly) {
    QtHttpTransport t;
    DavClient client(t, "alice", "secret");
    DavResult res;
    wait([&](auto done) {
        client.discover(url("/away/"), [&, done](DavResult r, std::vector<DavCollection>) {
            res = r;
            done();
        });
    });
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.error.find("another server"), std::string::npos) << res.error;
    const std::vector<std::string> seen = requests();
    // Without this an empty log would pass the loop below without checking anything. Each line
    // starts with the name of the server that took the request.
    ASSERT_FALSE(seen.empty());
    for (const std::string& line : seen)
        EXPECT_EQ(line.rfind("main ", 0), 0u) << "reached the other server: " << line;
}

TEST_F(HostileServer, HrefsOutsideTheCollectionAreNeitherFetchedNorKeptAndAreCounted) {
    QtHttpTransport t;
    DavClient client(t, "alice", "secret");
    DavCollection work;
    // Filled in by hand instead of by discovery, so the log holds the sync's own requests and
    // nothing else.
    work.url = url("/cal/alice/work/");
    work.calendar = true;
    work.comps = {"VEVENT"};
    CalendarSync s(client, dir.path(), "UTC", "20261222T090000Z");
    SyncReport report;
    wait([&](auto done) {
        s.run(work, [&, done](SyncReport r) {
            report = r;
            done();
        });
    });
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.received, 1);
    // Above, escaped above, beside, on another server, and the one named
    // plainly in another user's calendar.
    EXPECT_EQ(report.outside, 5);
    EXPECT_EQ(report.withoutETag, 1);
    EXPECT_NE(report.summary().find("5 addresses the server listed lie outside the collection"),
              std::string::npos)
        << report.summary();
    EXPECT_NE(report.summary().find("1 server entry has no ETag"), std::string::npos)
        << report.summary();
    // Compared whole and in order: one listing, then one GET. Fetching a refused href, or the
    // entry without an ETag, would add a line and fail here.
    EXPECT_EQ(requests(), (std::vector<std::string>{"main PROPFIND /cal/alice/work/ auth",
                                                    "main GET /cal/alice/work/good.ics auth"}));
    // The state names the good member only.
    const std::string state = test::readFile(dir.config() / "kdsync.txt");
    // Checked first so that an empty state cannot satisfy the absence checks below. The word
    // "secret" there is also this client's password, so a state holding it would fail too.
    EXPECT_NE(state.find("good.ics"), std::string::npos);
    for (const char* name : {"secret", "up.ics", "escaped", "beside", "elsewhere", "noetag"})
        EXPECT_EQ(state.find(name), std::string::npos) << name;
}

} // namespace

int main(int argc, char** argv) {
    // Qt's networking and event loop need the application object, so it is made before the first
    // case and outlives the last.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
