#include "single_instance.h"

#include "process_end.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace kd {

namespace {

constexpr quint32 kMagic = 0x4b443031; // "KD01"
// A command line is a few paths; anything far larger is not one.
constexpr qint64 kMaxMessage = 1 << 20;
constexpr int kPeerTimeoutMs = 5000;
// How long a later start waits for an answer it asked for.
constexpr int kAnswerTimeoutMs = 15 * 60 * 1000;
// How long a later start waits for a first copy that is still starting.
constexpr int kAttempts = 20;
constexpr int kAttemptPauseMs = 250;

std::filesystem::path canonicalFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(folder, ec);
    return ec ? std::filesystem::absolute(folder, ec) : p;
}

QString folderHash(const std::filesystem::path& folder) {
    const QByteArray path = QByteArray::fromStdString(canonicalFolder(folder).string());
    return QString::fromLatin1(
        QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(20));
}

QString runtimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

// Only the same user's programs may hand over a command line.
bool peerIsThisUser(QLocalSocket* peer) {
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                     &len) != 0)
        return false;
    return cred.uid == ::getuid();
#else
    (void)peer;
    return true;
#endif
}

} // namespace

// The frame: its length, then "KD01", the count of strings, and each string
// (the arguments, then the working folder) as its length and UTF-8 bytes; all
// numbers 32-bit big-endian. Every length is checked against what is there.
QByteArray EncodeHandOver(const QStringList& arguments, const QString& workingFolder) {
    QByteArray payload;
    const auto put = [&payload](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            payload.append(static_cast<char>((v >> shift) & 0xff));
    };
    put(kMagic);
    put(static_cast<quint32>(arguments.size() + 1));
    for (const QString& s : arguments + QStringList{workingFolder}) {
        const QByteArray utf8 = s.toUtf8();
        put(static_cast<quint32>(utf8.size()));
        payload += utf8;
    }
    QByteArray frame;
    const auto size = static_cast<quint32>(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(static_cast<char>((size >> shift) & 0xff));
    return frame + payload;
}

bool DecodeHandOver(const QByteArray& bytes, QStringList* arguments, QString* workingFolder) {
    qsizetype at = 0;
    const auto get = [&bytes, &at](quint32* v) {
        if (bytes.size() - at < 4) return false;
        *v = 0;
        for (int i = 0; i < 4; ++i)
            *v = (*v << 8) | static_cast<unsigned char>(bytes[at + i]);
        at += 4;
        return true;
    };
    quint32 size = 0, magic = 0, count = 0;
    if (!get(&size) || static_cast<qint64>(size) != bytes.size() - 4) return false;
    if (!get(&magic) || magic != kMagic || !get(&count) || count == 0) return false;
    QStringList strings;
    for (quint32 i = 0; i < count; ++i) {
        quint32 n = 0;
        if (!get(&n) || n > static_cast<quint64>(bytes.size() - at)) return false;
        strings.append(QString::fromUtf8(bytes.mid(at, n)));
        at += n;
    }
    if (at != bytes.size()) return false;
    *workingFolder = strings.takeLast();
    *arguments = strings;
    return true;
}

SingleInstance::SingleInstance(const std::filesystem::path& folder, QObject* parent)
    : QObject(parent), folder_(canonicalFolder(folder)) {}

SingleInstance::~SingleInstance() {
    ForgetAtCleanEnd(atEnd_);
    release();
}

void SingleInstance::release() {
    // close() removes the socket file; unlock() the lock file.
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

QString SingleInstance::socketName(const std::filesystem::path& folder) {
    return runtimeFolder() + QStringLiteral("/kestrelday-") + folderHash(folder);
}

std::filesystem::path SingleInstance::lockPath(const std::filesystem::path& folder) {
    return canonicalFolder(folder) / ".kestrelday.lock";
}

bool SingleInstance::tryLock() {
    const auto attempt = [this](const QString& path) {
        lock_ = std::make_unique<QLockFile>(path);
        // Only a lock whose process is gone is stale, however old it is.
        lock_->setStaleLockTime(0);
        return lock_->tryLock(0);
    };
    if (attempt(QString::fromStdString(lockPath(folder_).string()))) return true;
    if (lock_->error() == QLockFile::LockFailedError) return false;
    // A folder the user may not write to: the lock goes beside the socket.
    return attempt(socketName(folder_) + QStringLiteral(".lock"));
}

bool SingleInstance::listen() {
    const QString name = socketName(folder_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed copy: the lock says it is ours now.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection())
            serve(peer);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(peer)) {
        peer->abort();
        return;
    }
    auto* timeout = new QTimer(peer);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, peer, [peer] { peer->abort(); });
    timeout->start(kPeerTimeoutMs);
    auto buffer = std::make_shared<QByteArray>();
    connect(peer, &QLocalSocket::readyRead, this, [this, peer, buffer, timeout] {
        buffer->append(peer->readAll());
        if (buffer->size() > kMaxMessage + 4) {
            peer->abort();
            return;
        }
        if (buffer->size() < 4) return;
        quint32 size = 0;
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | static_cast<unsigned char>(buffer->at(i));
        if (size > kMaxMessage) {
            peer->abort();
            return;
        }
        if (buffer->size() < static_cast<qint64>(size) + 4) return;
        QStringList args;
        QString cwd;
        const bool ok = DecodeHandOver(buffer->left(static_cast<qsizetype>(size) + 4), &args, &cwd);
        buffer->clear();
        if (!ok) {
            peer->abort();
            return;
        }
        if (asked_) {
            QPointer<QLocalSocket> to(peer);
            auto replied = std::make_shared<bool>(false);
            const Reply reply = [to, replied](int code, const QString& text) {
                if (*replied || !to) return;
                *replied = true;
                to->write("OK" + EncodeHandOver({QString::number(code)}, text));
                to->flush();
                to->disconnectFromServer();
            };
            // Answered later: the peer waits as long as the answer takes.
            if (asked_(args, reply)) {
                timeout->stop();
                return;
            }
        }
        peer->write("OK");
        peer->flush();
        peer->disconnectFromServer();
        emit commandLine(args, cwd);
    });
}

bool SingleInstance::handOver(const QStringList& arguments) {
    QLocalSocket s;
    s.connectToServer(socketName(folder_));
    if (!s.waitForConnected(1000)) return false;
    s.write(EncodeHandOver(arguments, QDir::currentPath()));
    if (!s.waitForBytesWritten(2000)) return false;
    QByteArray reply;
    while (reply.size() < 2 && s.waitForReadyRead(kPeerTimeoutMs))
        reply += s.readAll();
    return reply.startsWith("OK");
}

std::optional<std::pair<int, QString>> SingleInstance::ask(const std::filesystem::path& folder,
                                                           const QStringList& arguments) {
    QLocalSocket s;
    s.connectToServer(socketName(folder));
    if (!s.waitForConnected(1000)) return std::nullopt;
    s.write(EncodeHandOver(arguments, QDir::currentPath()));
    if (!s.waitForBytesWritten(2000)) return std::nullopt;
    // A sync may take minutes; a copy that ends or is killed meanwhile
    // closes the socket.
    QByteArray reply;
    while (s.state() == QLocalSocket::ConnectedState && reply.size() <= kMaxMessage + 6 &&
           s.waitForReadyRead(kAnswerTimeoutMs))
        reply += s.readAll();
    reply += s.readAll();
    QStringList code;
    QString text;
    if (!reply.startsWith("OK") || !DecodeHandOver(reply.mid(2), &code, &text) || code.size() != 1)
        return std::nullopt;
    bool ok = false;
    const int n = code[0].toInt(&ok);
    if (!ok) return std::nullopt;
    return std::make_pair(n, text);
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments) {
    for (int i = 0; i < kAttempts; ++i) {
        if (tryLock()) {
            // Held without a socket, later starts cannot hand over but no
            // second copy runs on the folder.
            if (!listen())
                qWarning("kestrelday: later starts cannot reach this copy: %s",
                         qPrintable(server_->errorString()));
            // The program ends without unwinding: the folder is given back first.
            atEnd_ = AtCleanEnd([this] { release(); });
            return Role::First;
        }
        if (handOver(arguments)) return Role::HandedOver;
        // The first copy may still be starting, or just ending.
        QThread::msleep(kAttemptPauseMs);
    }
    qint64 pid = 0;
    QString host, app;
    lock_->getLockInfo(&pid, &host, &app);
    failure_ = QStringLiteral("Kestrelday is already running on this program folder "
                              "(process %1 on %2) but does not answer.")
                   .arg(pid)
                   .arg(host.isEmpty() ? QStringLiteral("this computer") : host);
    return Role::Failed;
}

} // namespace kd
