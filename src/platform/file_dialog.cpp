#include "file_dialog.h"

#include <QFileDialog>

namespace kd {

namespace {

class QtFileDialogs final : public FileDialogService {
public:
    std::optional<QString> openFile(QWidget* parent, const QString& caption,
                                    const QString& startFolder, const QString& filter) override {
        const QString chosen = QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }
};

FileDialogService* gInstalled = nullptr;

} // namespace

FileDialogService& fileDialogs() {
    static QtFileDialogs qt;
    return gInstalled ? *gInstalled : qt;
}

FileDialogService* setFileDialogs(FileDialogService* d) {
    FileDialogService* old = gInstalled;
    gInstalled = d;
    return old;
}

RecordingFileDialogs::RecordingFileDialogs() : previous_(setFileDialogs(this)) {}
RecordingFileDialogs::~RecordingFileDialogs() {
    setFileDialogs(previous_);
}

std::optional<QString> RecordingFileDialogs::openFile(QWidget*, const QString& caption,
                                                      const QString& startFolder,
                                                      const QString& filter) {
    requests.push_back({caption, startFolder, filter});
    if (answers_.empty()) return std::nullopt;
    std::optional<QString> a = answers_.front();
    answers_.pop_front();
    return a;
}

} // namespace kd
