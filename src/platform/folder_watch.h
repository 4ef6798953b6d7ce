#pragma once

#include "store/storage.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

class QFileSystemWatcher;

namespace kd {

// Tells of changes to the files of a few folders, made by this program or any
// other. A burst of changes (a store write makes a scratch file and renames
// it over the old one) is told once, after a short quiet time, with every
// file that came, went or changed its size, times or identity since the last
// telling. Hidden files (journals, scratch files) are not told.
class FolderWatchService {
public:
    using Changed = std::function<void(const std::vector<std::filesystem::path>& files)>;
    virtual ~FolderWatchService() = default;
    // Replaces what was watched before; the files as they are now are the
    // starting point.
    virtual void watch(const std::vector<std::filesystem::path>& folders, Changed changed) = 0;
};

// Through QFileSystemWatcher (inotify): the folders for names that come, go
// or are renamed over, and each file for writes in place. A file replaced by
// a rename is a new file to the system, so the files are watched again after
// every telling.
class QtFolderWatch final : public QObject, public FolderWatchService {
    Q_OBJECT
public:
    explicit QtFolderWatch(std::chrono::milliseconds quiet = std::chrono::milliseconds(250),
                           QObject* parent = nullptr);
    ~QtFolderWatch() override;

    void watch(const std::vector<std::filesystem::path>& folders, Changed changed) override;

private:
    // What the stores compare a file by, taken here without opening it.
    using Snapshot = std::map<std::filesystem::path, FileIdentity>;
    Snapshot scan() const;
    void arm(const Snapshot& files);
    void settle();

    QFileSystemWatcher* watcher_ = nullptr;
    QTimer quiet_;
    std::vector<std::filesystem::path> folders_;
    Snapshot known_;
    Changed changed_;
};

} // namespace kd
