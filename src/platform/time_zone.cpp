#include "time_zone.h"

#include <QFileSystemWatcher>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace kd {

namespace {

const char* const kLocalTime = "/etc/localtime";

std::optional<QTimeZone>& cachedZone() {
    static std::optional<QTimeZone> zone;
    return zone;
}

// What /etc/localtime is now: where the link points and the file it reaches.
std::string localTimeStamp() {
    std::string out;
    char target[4096];
    const ssize_t n = ::readlink(kLocalTime, target, sizeof target);
    if (n > 0) out.assign(target, static_cast<std::size_t>(n));
    struct stat st {};
    if (::stat(kLocalTime, &st) == 0)
        out += "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + "|" + std::to_string(st.st_size);
    return out;
}

} // namespace

std::string SystemTimeZoneName() {
    const QByteArray id = SystemTimeZone().id();
    return id.isEmpty() ? std::string("UTC") : id.toStdString();
}

const QTimeZone& SystemTimeZone() {
    std::optional<QTimeZone>& zone = cachedZone();
    if (!zone) zone = QTimeZone::systemTimeZone();
    return *zone;
}

void WatchSystemTimeZone() {
    static QFileSystemWatcher* watcher = nullptr;
    if (watcher) return;
    watcher = new QFileSystemWatcher;
    static std::string seen = localTimeStamp();
    // The folder too: a new zone is a new link renamed over the old one,
    // which the watch of the file it replaced does not see.
    watcher->addPaths({QString::fromLatin1(kLocalTime), QStringLiteral("/etc")});
    const auto changed = [] {
        const std::string now = localTimeStamp();
        if (now == seen) return;
        seen = now;
        cachedZone().reset();
        if (!watcher->files().contains(QString::fromLatin1(kLocalTime)))
            watcher->addPath(QString::fromLatin1(kLocalTime));
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, changed);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, changed);
}

} // namespace kd
