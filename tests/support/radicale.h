#pragma once

#include <QProcess>

#include <filesystem>
#include <string>

namespace kd::test {

// Radicale (Debian's radicale) on 127.0.0.1 at a free port, in a scratch
// folder, with the htpasswd users alice and user1 to user9 (password
// "secret" each); stopped and its
// folder removed when this goes.
class Radicale {
public:
    // Radicale's [storage] type: a Python module of that name in folder
    // (empty: Radicale's own multifilesystem).
    struct Storage {
        std::string module;
        std::filesystem::path folder;
    };
    // False, with why, when it is not installed or does not start.
    bool start(std::string& why, const Storage& storage = {});
    ~Radicale();
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    quint16 port() const { return port_; }

private:
    std::filesystem::path dir_;
    quint16 port_ = 0;
    QProcess proc_;
};

} // namespace kd::test
