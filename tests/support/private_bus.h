#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <vector>

namespace kd::test {

// A dbus-daemon of the test's own, with a session bus's rules; ended with the
// object. Nothing else on the machine sees it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A new connection to it under its own name.
    QDBusConnection connect(const QString& name) const;

private:
    // In /tmp rather than TMPDIR: the socket's whole path must stay short.
    QTemporaryDir dir_{QStringLiteral("/tmp/kd-test-bus-XXXXXX")};
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// A small desktop notification service (org.freedesktop.Notifications) on a
// connection: keeps every call and sends the user's answers as signals.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotifications(QDBusConnection bus,
                               QStringList capabilities = {"actions", "body", "body-markup"});
    bool registered() const { return registered_; }

    struct Call {
        uint id = 0;
        QString appName, appIcon, summary, body;
        uint replaces = 0;
        QStringList actions;
        QVariantMap hints;
        int timeout = -1;
    };
    std::vector<Call> calls;
    std::vector<uint> closed;

    // The user picks an action on a notification.
    void invoke(uint id, const QString& key);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout);
    QStringList GetCapabilities() const { return capabilities_; }
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) const;

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    bool registered_ = false;
};

} // namespace kd::test
