#include "single_instance.h"

#include "process_end.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
bool peerIsThisUser(int fd) {
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
#else
    (void)fd;
    return true;
#endif
}

bool socketAddress(const QString& name, sockaddr_un* addr) {
    const QByteArray path = QFile::encodeName(name);
    *addr = sockaddr_un{};
    addr->sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// Waits for fd to become ready for events; false on a timeout or an error.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// All of bytes, or false once timeoutMs passes without progress or the peer
// is gone (no SIGPIPE: the program goes on).
bool writeAll(int fd, const QByteArray& bytes, int timeoutMs) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            at += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, timeoutMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads into out until enough(out) holds, the peer closes, or timeoutMs
// passes without a byte.
template <typename Enough> void readUntil(int fd, QByteArray& out, int timeoutMs, Enough enough) {
    char chunk[4096];
    while (!enough(out)) {
        if (!waitFor(fd, POLLIN, timeoutMs)) return;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            out.append(chunk, n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return;
        }
    }
}

// A connected socket to the copy listening on name, or -1.
int connectTo(const QString& name) {
    sockaddr_un addr;
    if (!socketAddress(name, &addr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A copy too busy to take the connection at once gets a second.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket that is closed when it goes out of scope.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// One later start's connection in the running copy: closed with the object.
class Peer : public QObject {
public:
    Peer(int fd, QObject* parent) : QObject(parent), fd(fd), readable(fd, QSocketNotifier::Read) {}
    ~Peer() override {
        readable.setEnabled(false);
        ::close(fd);
    }
    // Closes the connection once the event loop is back.
    void end() {
        readable.setEnabled(false);
        deleteLater();
    }

    const int fd;
    QSocketNotifier readable;
    QByteArray buffer;
};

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
    if (listening_ >= 0) {
        delete incoming_;
        incoming_ = nullptr;
        ::close(listening_);
        listening_ = -1;
        ::unlink(QFile::encodeName(socketName(folder_)).constData());
    }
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
    sockaddr_un addr;
    if (!socketAddress(name, &addr)) {
        listenError_ = QStringLiteral("the socket's name is too long: ") + name;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        listenError_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A socket file left by a killed copy: the lock says it is ours now.
    ::unlink(addr.sun_path);
    // Only this user may connect; the rights are set before anyone can.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(addr.sun_path, S_IRWXU) != 0 || ::listen(fd, 16) != 0) {
        listenError_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    listening_ = fd;
    incoming_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, [this] { accept(); });
    return true;
}

void SingleInstance::accept() {
    for (;;) {
        const int peer = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer >= 0) {
            serve(peer);
        } else if (errno != EINTR) {
            return;
        }
    }
}

void SingleInstance::serve(int fd) {
    if (!peerIsThisUser(fd)) {
        ::close(fd);
        return;
    }
    auto* peer = new Peer(fd, this);
    auto* timeout = new QTimer(peer);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, peer, &Peer::end);
    timeout->start(kPeerTimeoutMs);
    connect(&peer->readable, &QSocketNotifier::activated, this, [this, peer, timeout] {
        QByteArray& buffer = peer->buffer;
        bool closed = false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(peer->fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                buffer.append(chunk, n);
                if (buffer.size() > kMaxMessage + 4) break;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                break;
            }
        }
        if (buffer.size() > kMaxMessage + 4) {
            peer->end();
            return;
        }
        quint32 size = 0;
        if (buffer.size() >= 4) {
            for (int i = 0; i < 4; ++i)
                size = (size << 8) | static_cast<unsigned char>(buffer.at(i));
            if (size > kMaxMessage) {
                peer->end();
                return;
            }
        }
        if (buffer.size() < 4 || buffer.size() < static_cast<qint64>(size) + 4) {
            // Gone before the whole command line came (or before its answer).
            if (closed) peer->end();
            return;
        }
        QStringList args;
        QString cwd;
        const bool ok = DecodeHandOver(buffer.left(static_cast<qsizetype>(size) + 4), &args, &cwd);
        buffer.clear();
        if (!ok) {
            peer->end();
            return;
        }
        if (asked_) {
            QPointer<Peer> to(peer);
            auto replied = std::make_shared<bool>(false);
            const Reply reply = [to, replied](int code, const QString& text) {
                if (*replied || !to) return;
                *replied = true;
                writeAll(to->fd, "OK" + EncodeHandOver({QString::number(code)}, text),
                         kPeerTimeoutMs);
                to->end();
            };
            // Answered later: the peer waits as long as the answer takes.
            if (asked_(args, reply)) {
                timeout->stop();
                if (closed) peer->end();
                return;
            }
        }
        writeAll(peer->fd, "OK", kPeerTimeoutMs);
        peer->end();
        emit commandLine(args, cwd);
    });
}

bool SingleInstance::handOver(const QStringList& arguments) {
    const Fd s{connectTo(socketName(folder_))};
    if (s.fd < 0) return false;
    if (!writeAll(s.fd, EncodeHandOver(arguments, QDir::currentPath()), 2000)) return false;
    QByteArray reply;
    readUntil(s.fd, reply, kPeerTimeoutMs, [](const QByteArray& r) { return r.size() >= 2; });
    return reply.startsWith("OK");
}

std::optional<std::pair<int, QString>> SingleInstance::ask(const std::filesystem::path& folder,
                                                           const QStringList& arguments) {
    const Fd s{connectTo(socketName(folder))};
    if (s.fd < 0) return std::nullopt;
    if (!writeAll(s.fd, EncodeHandOver(arguments, QDir::currentPath()), 2000)) return std::nullopt;
    // A sync may take minutes; a copy that ends or is killed meanwhile
    // closes the socket, which ends the read.
    QByteArray reply;
    readUntil(s.fd, reply, kAnswerTimeoutMs,
              [](const QByteArray& r) { return r.size() > kMaxMessage + 6; });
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
                         qPrintable(listenError_));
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
