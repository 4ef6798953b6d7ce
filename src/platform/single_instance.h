#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLockFile;
class QSocketNotifier;

namespace kd {

// One running copy per program folder. The first copy holds a lock file in
// the folder and listens on a local socket named after the folder; a later
// start hands its command line and working folder to it and ends. The socket
// is a plain AF_UNIX one watched by the event loop, so no network library is
// loaded for it. A lock left
// by a copy that was killed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,      // this copy holds the folder and listens
        HandedOver, // a running copy took the command line
        Failed,     // held by a copy that does not answer (failure() says why)
    };

    explicit SingleInstance(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Role start(const QStringList& arguments);
    QString failure() const { return failure_; }

    // The socket's and the lock's names for a folder (the same folder however
    // it is spelled).
    static QString socketName(const std::filesystem::path& folder);

    // A later start that waits for the running copy's answer (a sync from a
    // script): asked takes the arguments and, when it answers them, returns
    // true and calls reply once, later, with an exit code and a text. Other
    // command lines go to commandLine as before.
    using Reply = std::function<void(int code, const QString& text)>;
    void setAnswering(std::function<bool(const QStringList&, Reply)> asked) {
        asked_ = std::move(asked);
    }
    // From a later start: the running copy's answer, or nothing when no copy
    // runs on the folder (or it gave none).
    static std::optional<std::pair<int, QString>> ask(const std::filesystem::path& folder,
                                                      const QStringList& arguments);
    static std::filesystem::path lockPath(const std::filesystem::path& folder);
    // Stops listening and gives the folder back: the socket and the lock file
    // go. Done at a clean end of the program and by the destructor.
    void release();

signals:
    // A later start's command line (without the program name) and the folder
    // it was started in.
    void commandLine(const QStringList& arguments, const QString& workingFolder);

private:
    bool tryLock();
    bool listen();
    bool handOver(const QStringList& arguments);
    void accept();
    void serve(int peer);

    std::filesystem::path folder_;
    std::unique_ptr<QLockFile> lock_;
    int listening_ = -1;
    QSocketNotifier* incoming_ = nullptr;
    QString listenError_;
    QString failure_;
    std::function<bool(const QStringList&, Reply)> asked_;
    int atEnd_ = 0;
};

// The bytes of one hand-over and their reading; nothing when they are not one.
QByteArray EncodeHandOver(const QStringList& arguments, const QString& workingFolder);
bool DecodeHandOver(const QByteArray& bytes, QStringList* arguments, QString* workingFolder);

} // namespace kd
