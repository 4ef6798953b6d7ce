#include "launch_qt.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace kd {

namespace {

class XdgLaunch final : public LaunchService {
public:
    bool open(const QUrl& target, QWidget*, std::function<void()> failed) override {
        if (!target.isValid()) return false;
        // Qt's own opener only says whether xdg-open started, not whether
        // anything took the target: its exit status does.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) return QDesktopServices::openUrl(target);
        // No parent: a handler still running when the program ends keeps running.
        auto* p = new QProcess;
        p->setProgram(opener);
        p->setArguments(
            {target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded)});
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(p, &QProcess::finished, p,
                         [p, failed](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0) failed();
                             p->deleteLater();
                         });
        QObject::connect(p, &QProcess::errorOccurred, p, [p, failed](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart) return;
            failed();
            p->deleteLater();
        });
        p->start();
        return true;
    }
};

} // namespace

LaunchService& SystemLauncher() {
    static XdgLaunch launcher;
    return launcher;
}

} // namespace kd
