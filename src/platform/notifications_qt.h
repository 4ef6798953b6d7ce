#pragma once

#include "services.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace kd {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications) on a D-Bus connection, the session bus in
// the program. Every call is asynchronous: a missing or slow service never
// holds up a window. Only that service's own signals run actions.
class QtNotifications final : public QObject, public NotificationService {
    Q_OBJECT
public:
    explicit QtNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    quint32 notify(const QString& summary, const QString& body, const QList<Action>& actions,
                   Chosen chosen) override;
    void withdraw(quint32 handle) override;

private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

private:
    struct Shown {
        QString summary, body;
        QList<Action> actions;
        Chosen chosen;
        uint serverId = 0;
        bool withdrawn = false;
    };
    void askCapabilities();
    void send(quint32 handle);
    void forget(quint32 handle);
    void close(uint serverId);

    QDBusConnection bus_;
    std::optional<QStringList> capabilities_;
    bool asked_ = false;
    std::vector<quint32> waiting_;
    std::map<quint32, Shown> shown_;
    quint32 next_ = 1;
};

} // namespace kd
