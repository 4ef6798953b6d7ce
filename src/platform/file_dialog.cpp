/*
 * Puts Qt's static open-file dialog behind the FileDialogService interface, with one shared
 * instance created on first use.
 */
#include "file_dialog.h"

#include <QFileDialog>

namespace kd {

namespace {

class QtFileDialog final : public FileDialogService {
public:
    std::optional<QString> openFile(QWidget* parent, const QString& caption,
                                    const QString& startFolder, const QString& filter) override {
        const QString chosen = QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
        // Qt returns an empty string when the user cancels.
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }
};

} // namespace

FileDialogService& QtFileDialogs() {
    static QtFileDialog d;
    return d;
}

} // namespace kd
