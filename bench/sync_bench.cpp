// bench_sync [years]: the generator's folder (1 year unless told: Radicale's
// PUT slows as its calendar grows, about 80 ms each at 1,400 entries, so 25
// years take hours) synced to a Radicale on loopback the first time, then
// again with nothing changed.
// Each is timed against the server's own time for the same requests: every
// request the sync made, replayed in the same order by a plain blocking
// client (the first sync's into a fresh calendar, so that each PUT creates
// again). The ratio is what the program adds: reading the folder, the
// mapping, planning, checking each answer, writing the state.
#include "generator.h"
#include "support/radicale.h"
#include "sync/calendar_sync.h"
#include "sync/qt_http_transport.h"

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

// Keeps every request the sync makes, for the replay.
class Recording final : public HttpTransport {
public:
    explicit Recording(HttpTransport& real) : real_(real) {}
    void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
        requests.push_back(req);
        real_.send(std::move(req), std::move(done));
    }
    std::vector<HttpRequest> requests;

private:
    HttpTransport& real_;
};

// One exchange on a new connection, read to its end. Returns the status.
int PlainExchange(quint16 port, const HttpRequest& req, const std::string& fromPath,
                  const std::string& toPath) {
    std::string target = req.url.substr(req.url.find('/', 8));
    if (target.rfind(fromPath, 0) == 0) target = toPath + target.substr(fromPath.size());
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
    char buf[65536];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        in.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
}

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

void Row(const char* what, double caseMs, double floorMs, const char* floor) {
    std::printf("%-46s %9.1f %9.1f %6.2fx %5s %9s %7s  %s\n", what, caseMs * 1e3, floorMs * 1e3,
                floorMs > 0 ? caseMs / floorMs : 0, "-", "-", "-", floor);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::FolderShape shape;
    shape.years = 1;
    if (argc > 1) shape.years = std::max(1, std::atoi(argv[1]));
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
    if (!server.start(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    QtHttpTransport qt;
    Recording rec(qt);
    DavClient plain(qt, "alice", "secret"), recorded(rec, "alice", "secret");
    const std::string path = "/alice/bench/", replayPath = "/alice/replay/";
    for (const std::string& p : {path, replayPath}) {
        DavResult made;
        Wait([&](auto done) {
            plain.makeCollection(server.url(p), true, "Bench", [&, done](DavResult r) {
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
    Wait([&](auto done) {
        plain.discover(server.url(), [&, done](DavResult, std::vector<DavCollection> found) {
            for (const DavCollection& c : found)
                if (c.url == server.url(path)) cal = c;
            done();
        });
    });

    auto syncOnce = [&](SyncReport& out) {
        CalendarSync s(recorded, root, "UTC", "20261222T090000Z");
        const auto t0 = Clock::now();
        Wait([&](auto done) {
            s.run(cal, [&, done](SyncReport r) {
                out = r;
                done();
            });
        });
        return msSince(t0);
    };
    auto replay = [&](std::size_t from, std::size_t to, const std::string& into) {
        const auto t0 = Clock::now();
        for (std::size_t i = from; i < to; ++i)
            PlainExchange(server.port(), rec.requests[i], path, into);
        return msSince(t0);
    };

    std::printf("folder: %d years, %d schedule items, %d To-Do and %d note records\n", shape.years,
                sum.items, sum.taskRecords, sum.noteRecords);
    SyncReport first;
    const double firstMs = syncOnce(first);
    if (!first.ok) {
        std::fprintf(stderr, "first sync: %s\n", first.summary().c_str());
        return 1;
    }
    const std::size_t firstRequests = rec.requests.size();
    const double firstFloorMs = replay(0, firstRequests, replayPath);
    std::printf("first sync: %s (%zu requests)\n", first.summary().c_str(), firstRequests);

    std::vector<double> idle, idleFloor;
    for (int i = 0; i < 9; ++i) {
        SyncReport r;
        const std::size_t before = rec.requests.size();
        idle.push_back(syncOnce(r));
        if (!r.ok || r.sent + r.received + r.deletedHere + r.deletedThere != 0) {
            std::fprintf(stderr, "idle sync: %s\n", r.summary().c_str());
            return 1;
        }
        if (i == 0) std::printf("idle sync: %zu request(s)\n", rec.requests.size() - before);
        idleFloor.push_back(replay(before, rec.requests.size(), path));
    }

    std::printf("\n%-46s %9s %9s %7s %5s %9s %7s  %s\n", "case (median of runs)", "case us",
                "floor us", "ratio", "goal", "stream us", "ratio", "floor");
    Row("sync: first sync of the folder (one run)", firstMs, firstFloorMs,
        "the same requests replayed by a plain client");
    Row("sync: idle sync, nothing changed", Median(idle), Median(idleFloor),
        "the same request replayed by a plain client");
    return 0;
}
