/*
 * Runs real DAV servers, Radicale and Xandikos, as child processes of a test. Each start finds the
 * program, has prepare make a scratch folder and pick a port, hands the server its settings and
 * ends in launch, which succeeds once the port takes a TCP connection. Every false return fills in
 * why. The base destructor stops the process and deletes the folder, also after a start that
 * failed half-way.
 */
#include "support/radicale.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdlib>
#include <fstream>

namespace kd::test {

namespace fs = std::filesystem;

bool LoopbackServer::prepare(const char* name, std::string& why) {
    std::string tmpl =
        (fs::temp_directory_path() / ("kestrelday-" + std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
        why = std::string("no scratch folder for ") + name;
        return false;
    }
    // Set only once mkdtemp has made the folder and put its real name into tmpl: the destructor
    // deletes whatever dir_ names and skips an empty one.
    dir_ = tmpl;
    QTcpServer probe; // a free port, given back just before the server takes it
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        why = "no free port on 127.0.0.1";
        return false;
    }
    // Read while the probe still listens, since a closed QTcpServer reports port 0.
    port_ = probe.serverPort();
    return true;
}

bool LoopbackServer::launch(const QString& exe, const QStringList& args, const char* name,
                            std::string& why) {
    // Standard error joins standard output, so the message for a failed start can quote both.
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start(exe, args);
    if (!proc_.waitForStarted(5000)) {
        why = std::string(name) + " did not start";
        return false;
    }
    for (int i = 0; i < 200; ++i) { // up to 10 s for the server to listen
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port_);
        if (s.waitForConnected(50)) return true;
        // A server that has already exited will never listen, so the wait ends early.
        if (proc_.state() != QProcess::Running) break;
        QThread::msleep(50);
    }
    why = std::string(name) + " did not start: " + proc_.readAll().toStdString();
    return false;
}

LoopbackServer::~LoopbackServer() {
    if (proc_.state() != QProcess::NotRunning) {
        // The server gets 5 seconds to shut down by itself before it is killed. The last wait lets
        // it be gone before its folder is removed.
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) proc_.kill();
        proc_.waitForFinished(2000);
    }
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

bool Radicale::start(std::string& why, const Storage& storage) {
    const QString exe = QStandardPaths::findExecutable("radicale");
    if (exe.isEmpty()) {
        why = "radicale is not installed (scripts/deps.sh installs it)";
        return false;
    }
    if (!prepare("radicale", why)) return false;
    {
        // alice, and a user of its own for each case that needs a server to itself
        std::ofstream users(dir_ / "users");
        users << "alice:secret\n";
        for (int i = 1; i <= 19; ++i)
            users << "user" << i << ":secret\n";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // launch. Without a module the type line is left out and Radicale uses its default storage.
    std::ofstream(dir_ / "config")
        << "[server]\nhosts = 127.0.0.1:" << port_ << "\n[auth]\ntype = htpasswd\n"
        << "htpasswd_filename = " << (dir_ / "users").string()
        << "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = "
        << (dir_ / "collections").string() << "\n"
        << (storage.module.empty() ? std::string() : "type = " + storage.module + "\n")
        << "[web]\ntype = none\n[logging]\nlevel = warning\n";
    // setProcessEnvironment replaces the child's whole environment, so the module's folder is
    // added to a copy of the current one. It must be set before launch starts the process.
    if (!storage.module.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYTHONPATH"), QString::fromStdString(storage.folder.string()));
        proc_.setProcessEnvironment(env);
    }
    return launch(exe, {"--config", QString::fromStdString((dir_ / "config").string())}, "radicale",
                  why);
}

bool Xandikos::start(std::string& why, const std::string& user) {
    const QString exe = QStandardPaths::findExecutable("xandikos");
    if (exe.isEmpty()) {
        why = "xandikos is not installed (scripts/deps.sh installs it)";
        return false;
    }
    if (!prepare("xandikos", why)) return false;
    // Everything goes on the command line, with no file to write first. The root folder does not
    // exist yet; --autocreate leaves making it to the server.
    return launch(exe,
                  {"-d", QString::fromStdString((dir_ / "root").string()), "--autocreate", "-l",
                   "127.0.0.1", "-p", QString::number(port_), "--current-user-principal",
                   QString::fromStdString("/" + user + "/")},
                  "xandikos", why);
}

} // namespace kd::test
