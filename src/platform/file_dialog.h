#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace kd {

// The platform's file-open dialog, behind a seam so tests can answer it.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& caption,
                                            const QString& startFolder, const QString& filter) = 0;
};

// The one in use: the Qt dialog unless a test installed another.
FileDialogService& fileDialogs();
// Installs d (nullptr restores the Qt one); returns the previous one.
FileDialogService* setFileDialogs(FileDialogService* d);

// Answers from a queue (an empty queue cancels) and records each request.
class RecordingFileDialogs final : public FileDialogService {
public:
    RecordingFileDialogs();
    ~RecordingFileDialogs() override;
    RecordingFileDialogs(const RecordingFileDialogs&) = delete;
    RecordingFileDialogs& operator=(const RecordingFileDialogs&) = delete;

    std::optional<QString> openFile(QWidget*, const QString& caption, const QString& startFolder,
                                    const QString& filter) override;
    void answer(std::optional<QString> path) { answers_.push_back(std::move(path)); }

    struct Request {
        QString caption, startFolder, filter;
    };
    std::deque<Request> requests;

private:
    std::deque<std::optional<QString>> answers_;
    FileDialogService* previous_;
};

} // namespace kd
