// bench_sync [years [contacts]]: the generator's folder synced to a Radicale
// on loopback the first time (the calendar, then the contacts), then again
// with nothing changed. 1 year and 200 contacts unless told; the full folder
// is bench_sync 25 5000 (about 31,000 calendar resources and 5,000 cards,
// some 20 minutes).
//
// Each is timed against the server's own time for the same requests: each
// request the sync makes is, as soon as its answer is in and before the sync
// sees it, sent again by a plain blocking client (one connection per request,
// as Radicale closes each), so that sync and floor run alternately and a busy
// machine slows both alike. A first sync's requests go again to another
// user's collections of the same names (each PUT creates there too); an idle
// sync's to the same collections. The sync's time is the wall time without
// those replays. The ratio is what the program adds: reading the folder, the
// mapping, planning, checking each answer, writing the state, and Qt
// Network's part, shown alone in the first sync's third column (the same
// requests sent through Qt Network to a third user, also alternately).
// Discovery is the same for any client and left out.
//
// The server change: Radicale 3.1.8's PUT reads every entry of its collection
// (has_uid) and scans its caches, so a first sync of n resources costs
// O(n^2) and 25 years would take many hours. The server runs with the storage
// in radicale_indexed.py, which keeps the UIDs in a map and leaves those scans
// out of PUT; every answer stays the same. The sync and the replays meet the
// same server, so the ratio is not flattered by it.
#include "generator.h"
#include "support/radicale.h"
#include "sync/calendar_sync.h"
#include "sync/contact_sync.h"
#include "sync/qt_http_transport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kd;
using namespace kd::sync;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Where a replay goes: the recorded user's paths and credentials, or another's.
struct Target {
    std::string fromPath, toPath, authorization;
};

Target OtherUser(const std::string& user) {
    return {"/alice/", "/" + user + "/",
            "Basic " + QByteArray::fromStdString(user + ":secret").toBase64().toStdString()};
}

HttpRequest Retarget(HttpRequest req, const Target& to) {
    if (to.fromPath.empty()) return req;
    const std::size_t at = req.url.find(to.fromPath, 8);
    if (at != std::string::npos) req.url.replace(at, to.fromPath.size(), to.toPath);
    for (auto& [k, v] : req.headers)
        if (k == "Authorization") v = to.authorization;
    return req;
}

// One exchange on a new connection, read to its end. Returns the status.
int PlainExchange(quint16 port, const HttpRequest& req) {
    const std::string target = req.url.substr(req.url.find('/', 8));
    std::string out =
        req.method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(req.body.size()) + "\r\n";
    for (const auto& [k, v] : req.headers)
        out += k + ": " + v + "\r\n";
    out += "\r\n" + req.body;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    for (std::size_t sent = 0; sent < out.size();) {
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string in;
    static char buf[1 << 16];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        in.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
}

// Passes the sync's requests on; once an answer is in, and before the sync
// gets it, sends the same request again plainly (and through Qt alone when
// asked), timing each.
class Alternating final : public HttpTransport {
public:
    Alternating(HttpTransport& real, quint16 port) : real_(real), port_(port) {}
    void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
        ++requests;
        real_.send(req, [this, req, done](HttpResponse r) {
            const auto start = Clock::now();
            if (PlainExchange(port_, Retarget(req, plainTo)) == 0)
                std::fprintf(stderr, "replay: no answer to %s\n", req.url.c_str());
            plainMs += msSince(start);
            if (qtAlone) {
                const auto t0 = Clock::now();
                QEventLoop loop;
                bool answered = false;
                qtAlone->send(Retarget(req, qtTo), [&](HttpResponse) {
                    answered = true;
                    loop.quit();
                });
                if (!answered) loop.exec();
                qtMs += msSince(t0);
            }
            replaysMs += msSince(start);
            done(std::move(r));
        });
    }
    // Zeroes the counts for the next phase.
    void phase(const Target& plain, HttpTransport* qt = nullptr, const Target& viaQt = {}) {
        plainTo = plain;
        qtAlone = qt;
        qtTo = viaQt;
        requests = 0;
        plainMs = qtMs = replaysMs = 0;
    }
    Target plainTo, qtTo;
    HttpTransport* qtAlone = nullptr;
    std::size_t requests = 0;
    double plainMs = 0, qtMs = 0, replaysMs = 0; // replaysMs: both, to take off the wall time

private:
    HttpTransport& real_;
    quint16 port_;
};

template <typename F> void Wait(F start) {
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished) loop.exec();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Row(const std::string& what, double caseMs, double floorMs, const char* floor,
         double qtMs = 0) {
    char qt[32] = "-", qtRatio[16] = "-";
    if (qtMs > 0) {
        std::snprintf(qt, sizeof qt, "%.1f", qtMs * 1e3);
        std::snprintf(qtRatio, sizeof qtRatio, "%.2fx", qtMs / floorMs);
    }
    std::printf("%-46s %11.1f %11.1f %6.2fx %5s %11s %7s  %s\n", what.c_str(), caseMs * 1e3,
                floorMs * 1e3, floorMs > 0 ? caseMs / floorMs : 0, "-", qt, qtRatio, floor);
}

bool Busy(const SyncReport& r) {
    return r.sent + r.received + r.deletedHere + r.deletedThere + r.conflicts + r.refused != 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::FolderShape shape;
    shape.years = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    shape.contacts = argc > 2 ? std::max(0, std::atoi(argv[2])) : 200;
    const fs::path root = fs::temp_directory_path() / ("kd-bench-sync-" + std::to_string(getpid()));
    bench::FolderSummary sum;
    if (Status s = bench::MakeBenchFolder(root, shape, &sum); !s) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        return 1;
    }
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } cleanup{root};

    test::Radicale server;
    std::string why;
    if (!server.start(why, {"radicale_indexed", KD_BENCH_SOURCE_DIR})) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    QtHttpTransport qt, qtAlone;
    Alternating alt(qt, server.port());
    DavClient sync(alt, "alice", "secret");
    const std::string path = "/bench/";
    // alice syncs; the first sync's requests go again to user1 (plainly) and
    // user2 (through Qt alone).
    for (const char* user : {"alice", "user1", "user2"}) {
        DavClient c(qt, user, "secret");
        DavResult made;
        Wait([&](auto done) {
            c.makeCollection(server.url("/" + std::string(user) + path), true, "Bench",
                             [&, done](DavResult r) {
                                 made = r;
                                 done();
                             });
        });
        if (!made.ok) {
            std::fprintf(stderr, "no calendar: %s\n", made.error.c_str());
            return 1;
        }
    }
    DavCollection cal;
    std::vector<DavCollection> found;
    auto discover = [&] {
        DavClient c(qt, "alice", "secret");
        Wait([&](auto done) {
            c.discover(server.url(), [&, done](DavResult, std::vector<DavCollection> all) {
                found = std::move(all);
                for (const DavCollection& f : found)
                    if (f.url == server.url("/alice" + path)) cal = f;
                done();
            });
        });
    };
    const std::string home = server.url("/alice/");

    // One sync as the program runs it after discovery: the calendar, then
    // every contact book, each phase with its replays.
    struct Phase {
        double ms = 0, plainMs = 0, qtMs = 0;
        std::size_t requests = 0;
        SyncReport report;
    };
    auto timed = [&](Phase& p, auto run) {
        const auto t0 = Clock::now();
        Wait([&](auto done) {
            run([&, done](SyncReport r) {
                p.report = r;
                done();
            });
        });
        p.ms = msSince(t0) - alt.replaysMs;
        p.plainMs = alt.plainMs;
        p.qtMs = alt.qtMs;
        p.requests = alt.requests;
    };
    auto syncOnce = [&](Phase& calendar, Phase& contacts, bool first) {
        const Target same{};
        if (first)
            alt.phase(OtherUser("user1"), &qtAlone, OtherUser("user2"));
        else
            alt.phase(same);
        CalendarSync s(sync, root, "UTC", "20261222T090000Z");
        timed(calendar, [&](auto done) { s.run(cal, done); });
        if (first)
            alt.phase(OtherUser("user1"), &qtAlone, OtherUser("user2"));
        else
            alt.phase(same);
        ContactSync books(sync, root);
        timed(contacts, [&](auto done) { books.runAll(found, home, done); });
    };

    std::printf("folder: %d years, %d schedule items, %d To-Do and %d note records, %d contacts\n",
                shape.years, sum.items, sum.taskRecords, sum.noteRecords, sum.contacts);
    discover();
    Phase cal1, books1;
    syncOnce(cal1, books1, true);
    if (!cal1.report.ok || !books1.report.ok) {
        std::fprintf(stderr, "first sync: %s / %s\n", cal1.report.summary().c_str(),
                     books1.report.summary().c_str());
        return 1;
    }
    std::printf("first sync: calendar %s (%zu requests); contacts %s (%zu requests)\n",
                cal1.report.summary().c_str(), cal1.requests, books1.report.summary().c_str(),
                books1.requests);

    std::vector<double> idleCal, calFloor, books, booksFloor, all, allFloor;
    for (int i = 0; i < 9; ++i) {
        discover(); // with the address books the first sync made
        Phase c, b;
        syncOnce(c, b, false);
        if (!c.report.ok || !b.report.ok || Busy(c.report) || Busy(b.report)) {
            std::fprintf(stderr, "idle sync: %s / %s\n", c.report.summary().c_str(),
                         b.report.summary().c_str());
            return 1;
        }
        if (i == 0)
            std::printf("idle sync: calendar %zu request(s), contacts %zu request(s)\n", c.requests,
                        b.requests);
        idleCal.push_back(c.ms);
        calFloor.push_back(c.plainMs);
        books.push_back(b.ms);
        booksFloor.push_back(b.plainMs);
        all.push_back(c.ms + b.ms);
        allFloor.push_back(c.plainMs + b.plainMs);
    }

    std::printf("\n%-46s %11s %11s %7s %5s %11s %7s  %s\n", "case (median of runs)", "case us",
                "floor us", "ratio", "goal", "Qt alone us", "ratio", "floor");
    const char* replayed = "the same requests replayed by a plain client";
    Row("sync: first sync, calendar (one run)", cal1.ms, cal1.plainMs, replayed, cal1.qtMs);
    Row("sync: first sync, contacts (one run)", books1.ms, books1.plainMs, replayed, books1.qtMs);
    Row("sync: first sync, calendar and contacts", cal1.ms + books1.ms,
        cal1.plainMs + books1.plainMs, replayed, cal1.qtMs + books1.qtMs);
    Row("sync: idle sync, calendar", Median(idleCal), Median(calFloor), replayed);
    Row("sync: idle sync, contacts", Median(books), Median(booksFloor), replayed);
    Row("sync: idle sync, calendar and contacts", Median(all), Median(allFloor), replayed);
    return 0;
}
