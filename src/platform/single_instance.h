#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kd {

// One running copy per program folder. The first copy holds a lock file in
// the folder and listens on a local socket named after the folder; a later
// start hands its command line and working folder to it and ends. A lock left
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
    static std::filesystem::path lockPath(const std::filesystem::path& folder);

signals:
    // A later start's command line (without the program name) and the folder
    // it was started in.
    void commandLine(const QStringList& arguments, const QString& workingFolder);

private:
    bool tryLock();
    bool listen();
    bool handOver(const QStringList& arguments);
    void serve(QLocalSocket* peer);

    std::filesystem::path folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QString failure_;
};

// The bytes of one hand-over and their reading; nothing when they are not one.
QByteArray EncodeHandOver(const QStringList& arguments, const QString& workingFolder);
bool DecodeHandOver(const QByteArray& bytes, QStringList* arguments, QString* workingFolder);

} // namespace kd
