#pragma once

// The servers every sync test runs against (tests/support/radicale.h); a
// transport that spoils one request; an event loop run until done.
#include "support/radicale.h"
#include "sync/http_transport.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace kd::sync::dav_test {

namespace fs = std::filesystem;

using Radicale = kd::test::Radicale;

// The table of servers a sync test runs against.
enum class ServerKind { Radicale, Xandikos };
inline constexpr ServerKind kServers[] = {ServerKind::Radicale, ServerKind::Xandikos};
inline std::string ServerName(const ::testing::TestParamInfo<ServerKind>& info) {
    return info.param == ServerKind::Radicale ? "Radicale" : "Xandikos";
}

// The servers of one test program, each started when first asked for: one
// Radicale for every user; a Xandikos for each user, as it serves one
// principal.
class Servers {
public:
    // Null, with why, when the server does not start.
    test::LoopbackServer* of(ServerKind kind, const std::string& user, std::string& why) {
        if (kind == ServerKind::Radicale) {
            if (!radicale_) {
                radicale_ = std::make_unique<test::Radicale>();
                radicale_->start(radicaleWhy_);
            }
            why = radicaleWhy_;
            return why.empty() ? radicale_.get() : nullptr;
        }
        auto& x = xandikos_[user];
        if (!x.server) {
            x.server = std::make_unique<test::Xandikos>();
            x.server->start(x.why, user);
        }
        why = x.why;
        return why.empty() ? x.server.get() : nullptr;
    }

private:
    std::unique_ptr<test::Radicale> radicale_;
    std::string radicaleWhy_;
    struct Started {
        std::unique_ptr<test::Xandikos> server;
        std::string why;
    };
    std::map<std::string, Started> xandikos_;
};

// Passes requests on to the real transport, and spoils the at-th one: no
// answer, a server error, a refusal, a body cut in half or garbled.
class FaultyTransport final : public HttpTransport {
public:
    // Refused: not passed on, answered 412 as when another client wrote first.
    enum class Fault { NoAnswer, ServerError, Unauthorized, Cut, Garbled, Refused };
    FaultyTransport(HttpTransport& real, int at, Fault fault)
        : real_(real), at_(at), fault_(fault) {}
    int requests() const { return n_; }
    void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
        const bool hit = ++n_ == at_;
        if (hit && fault_ == Fault::Refused) {
            real_.send({"OPTIONS", req.url, {}, {}}, [done](HttpResponse) {
                done({412, {}, {}, {}});
            });
            return;
        }
        real_.send(std::move(req), [this, hit, done](HttpResponse r) {
            if (hit) {
                switch (fault_) {
                case Fault::NoAnswer: r = {0, "the connection was cut", {}, {}}; break;
                case Fault::ServerError: r = {503, {}, {}, "busy"}; break;
                case Fault::Unauthorized: r = {401, {}, {}, {}}; break;
                case Fault::Cut: r.body.resize(r.body.size() / 2); break;
                case Fault::Refused: break;
                case Fault::Garbled:
                    for (std::size_t i = 0; i < r.body.size(); i += 7)
                        r.body[i] = '<';
                    break;
                }
            }
            done(std::move(r));
        });
    }

private:
    HttpTransport& real_;
    int at_, n_ = 0;
    Fault fault_;
};

// The program (its path: program) run in folder as a script runs it, with
// input on its standard input and no session bus: its exit code, and its
// output and errors in out.
inline int RunProgram(const char* program, const fs::path& folder, const QStringList& args,
                      const QByteArray& input, std::string& out) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    out = (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    return p.exitCode();
}

// Runs the event loop until done is called (at most 30 s).
template <typename F> inline void wait(F start) {
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished) {
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_TRUE(finished) << "no answer in 30 s";
}

} // namespace kd::sync::dav_test
