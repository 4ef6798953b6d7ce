#include "folder_watch.h"

#include <QFileSystemWatcher>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>

namespace kd {

QtFolderWatch::QtFolderWatch(std::chrono::milliseconds quiet, QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quiet);
    connect(&quiet_, &QTimer::timeout, this, &QtFolderWatch::settle);
}

QtFolderWatch::~QtFolderWatch() = default;

void QtFolderWatch::watch(const std::vector<std::filesystem::path>& folders, Changed changed) {
    delete watcher_;
    watcher_ = new QFileSystemWatcher(this);
    // The first event of a burst starts the quiet time; the rest fall into it.
    const auto burst = [this] {
        if (!quiet_.isActive()) quiet_.start();
    };
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, burst);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, burst);
    folders_ = folders;
    changed_ = std::move(changed);
    known_ = scan();
    arm(known_);
}

QtFolderWatch::Snapshot QtFolderWatch::scan() const {
    Snapshot out;
    for (const std::filesystem::path& folder : folders_) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::filesystem::path& p = it->path();
            if (p.filename().string().starts_with('.')) continue;
            struct stat st {};
            if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            const auto ns = [](const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
            FileIdentity& id = out[p];
            id.device = static_cast<std::uint64_t>(st.st_dev);
            id.inode = static_cast<std::uint64_t>(st.st_ino);
            id.size = static_cast<std::uint64_t>(st.st_size);
            id.modifiedNs = ns(st.st_mtim);
            id.changedNs = ns(st.st_ctim);
            id.mode = st.st_mode & 07777;
        }
    }
    return out;
}

void QtFolderWatch::arm(const Snapshot& files) {
    // A folder made again, and every file not watched: new, or replaced by a
    // rename, whose old file's watch the system has ended.
    const QStringList dirs = watcher_->directories();
    const QStringList fileList = watcher_->files();
    const QSet<QString> watched(fileList.begin(), fileList.end());
    QStringList add;
    for (const std::filesystem::path& folder : folders_) {
        const QString name = QString::fromStdString(folder.string());
        std::error_code ec;
        if (!dirs.contains(name) && std::filesystem::is_directory(folder, ec)) add << name;
    }
    for (const auto& [path, stamp] : files) {
        const QString name = QString::fromStdString(path.string());
        if (!watched.contains(name)) {
            add << name;
            continue;
        }
        // Still listed under its name but another file now: the watch is on
        // the one renamed over, so it is made again on this one.
        auto old = known_.find(path);
        if (old != known_.end() && old->second.inode != stamp.inode) {
            watcher_->removePath(name);
            add << name;
        }
    }
    // A file past the system's number of watches is still seen through its
    // folder's when it is replaced.
    if (!add.isEmpty()) watcher_->addPaths(add);
}

void QtFolderWatch::settle() {
    Snapshot now = scan();
    std::vector<std::filesystem::path> told;
    for (const auto& [path, stamp] : now) {
        auto old = known_.find(path);
        if (old == known_.end() || !(old->second == stamp)) told.push_back(path);
    }
    for (const auto& [path, stamp] : known_)
        if (!now.count(path)) told.push_back(path);
    arm(now);
    known_ = std::move(now);
    if (!told.empty() && changed_) changed_(told);
}

} // namespace kd
