#pragma once

#include <QProcess>

#include <filesystem>
#include <string>

namespace kd::test {

// A DAV server started by a test on 127.0.0.1 at a free port, in a scratch
// folder; stopped and its folder removed when this goes.
class LoopbackServer {
public:
    virtual ~LoopbackServer();
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    quint16 port() const { return port_; }
    // Where the user's calendars go (a collection URL's path, "/" at both ends).
    virtual std::string calendarHome(const std::string& user) const = 0;
    // False: any user name and password is let in.
    virtual bool checksPasswords() const = 0;

protected:
    // The scratch folder and the port, or false with why.
    bool prepare(const char* name, std::string& why);
    // Starts exe and waits until it listens on the port.
    bool launch(const QString& exe, const QStringList& args, const char* name, std::string& why);

    std::filesystem::path dir_;
    quint16 port_ = 0;
    QProcess proc_;
};

// Radicale (Debian's radicale) with the htpasswd users alice and user1 to
// user19 (password "secret" each).
class Radicale final : public LoopbackServer {
public:
    // Radicale's [storage] type: a Python module of that name in folder
    // (empty: Radicale's own multifilesystem).
    struct Storage {
        std::string module;
        std::filesystem::path folder;
    };
    // False, with why, when it is not installed or does not start.
    bool start(std::string& why, const Storage& storage = {});
    std::string calendarHome(const std::string& user) const override { return "/" + user + "/"; }
    bool checksPasswords() const override { return true; }
};

// Xandikos (Debian's xandikos): one principal, /<user>/, with its calendar
// and address book homes made at start and no collection in them; it asks
// for no password.
class Xandikos final : public LoopbackServer {
public:
    bool start(std::string& why, const std::string& user);
    std::string calendarHome(const std::string& user) const override {
        return "/" + user + "/calendars/";
    }
    bool checksPasswords() const override { return false; }
};

} // namespace kd::test
