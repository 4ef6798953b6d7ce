#pragma once

// Radicale on 127.0.0.1 at a free port, in a scratch folder, with htpasswd
// users; a transport that spoils one request; an event loop run until done.
#include "sync/http_transport.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kd::sync::dav_test {

namespace fs = std::filesystem;

class Radicale {
public:
    bool start(std::string& why) {
        const QString exe = QStandardPaths::findExecutable("radicale");
        if (exe.isEmpty()) {
            why = "radicale is not installed (scripts/deps.sh installs it)";
            return false;
        }
        std::string tmpl = (fs::temp_directory_path() / "kestrelday-radicale-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return false;
        dir_ = tmpl;
        {
            QTcpServer probe; // a free port, given back just before Radicale takes it
            if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
            port_ = probe.serverPort();
        }
        {
            // alice, and a user of its own for each case that needs a server to itself
            std::ofstream users(dir_ / "users");
            users << "alice:secret\n";
            for (int i = 1; i <= 9; ++i)
                users << "user" << i << ":secret\n";
        }
        std::ofstream(dir_ / "config")
            << "[server]\nhosts = 127.0.0.1:" << port_ << "\n[auth]\ntype = htpasswd\n"
            << "htpasswd_filename = " << (dir_ / "users").string()
            << "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = "
            << (dir_ / "collections").string()
            << "\n[web]\ntype = none\n[logging]\nlevel = warning\n";
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.start(exe, {"--config", QString::fromStdString((dir_ / "config").string())});
        if (!proc_.waitForStarted(5000)) return false;
        for (int i = 0; i < 200; ++i) { // up to 10 s for the server to listen
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(50)) return true;
            if (proc_.state() != QProcess::Running) break;
            QThread::msleep(50);
        }
        why = "radicale did not start: " + proc_.readAll().toStdString();
        return false;
    }
    ~Radicale() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(5000)) proc_.kill();
            proc_.waitForFinished(2000);
        }
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    fs::path dir_;
    quint16 port_ = 0;
    QProcess proc_;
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
