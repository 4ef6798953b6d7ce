/*
 * Shows notifications over D-Bus and runs the caller's callback when the user picks an action. The
 * first notify asks the service for its capabilities, and handles wait in waiting_ until the reply
 * lets send go on. Callers hold a local handle, while the service's own id arrives later with the
 * reply to Notify; shown_ ties the two together. An entry stays there until it is answered,
 * closed, withdrawn or fails, so each reply looks its handle up again.
 */
#include "notifications_qt.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

namespace kd {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The "image-data" hint: the program's icon as raw RGBA (iiibiiay).
struct ImageData {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& arg, const ImageData& d) {
    // The fields must go out in the order of the signature: width, height, bytes per row, alpha
    // flag, bits per sample, channels, pixels. A 64 by 64 image has 256 bytes per row and 16384 in
    // all. The QByteArray copies the pixels, so img may go afterwards.
    const QImage img = d.image.convertToFormat(QImage::Format_RGBA8888);
    arg.beginStructure();
    arg << img.width() << img.height() << static_cast<int>(img.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(img.constBits()),
                      static_cast<qsizetype>(img.sizeInBytes()));
    arg.endStructure();
    return arg;
}

// Registering the type with D-Bus needs both directions; the hint is only sent, so reading takes
// nothing from the argument.
const QDBusArgument& operator>>(const QDBusArgument& arg, ImageData&) {
    return arg;
}

QString escaped(const QString& text, bool markup) {
    return markup ? text.toHtmlEscaped() : text;
}

} // namespace

} // namespace kd

// Has to stand outside the namespace and before the constructor, which is the first to use the
// type as a metatype.
Q_DECLARE_METATYPE(kd::ImageData)

namespace kd {

QtNotifications::QtNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    qDBusRegisterMetaType<ImageData>();
    if (!bus_.isConnected()) return;
    // Signals only from the owner of the service's name.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

void QtNotifications::askCapabilities() {
    if (asked_) return;
    // Set before the reply comes, so that several notifications made meanwhile share one question.
    asked_ = true;
    const QDBusMessage m =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // An error leaves an empty list, not an unset one: the question is not repeated, and later
        // notifications are sent at once, as unescaped text without actions.
        capabilities_ = reply.isError() ? QStringList{} : reply.value();
        if (reply.isError()) {
            // No service: nothing waiting will be shown.
            for (quint32 h : waiting_)
                forget(h);
            waiting_.clear();
            return;
        }
        // The list is emptied before the first send; the handles go out in the order they were
        // made.
        for (quint32 h : std::exchange(waiting_, {}))
            send(h);
    });
}

quint32 QtNotifications::notify(const QString& summary, const QString& body,
                                const QList<Action>& actions, Chosen chosen) {
    if (!bus_.isConnected()) return 0;
    // Handles start at 1, which leaves 0 to mean that nothing can be shown.
    const quint32 handle = next_++;
    shown_[handle] = Shown{summary, body, actions, std::move(chosen)};
    if (capabilities_) {
        send(handle);
    } else {
        waiting_.push_back(handle);
        askCapabilities();
    }
    return handle;
}

void QtNotifications::send(quint32 handle) {
    auto it = shown_.find(handle);
    // Withdrawn while waiting for the capabilities: dropped here without ever reaching the
    // service.
    if (it == shown_.end() || it->second.withdrawn) {
        forget(handle);
        return;
    }
    const Shown& s = it->second;
    // Text goes as text: escaped where the service reads markup.
    const bool markup = capabilities_->contains(QStringLiteral("body-markup"));
    // A flat list of pairs, key then label: two actions make four strings. Without the capability
    // it stays empty and the notification is shown without buttons.
    QStringList actions;
    if (capabilities_->contains(QStringLiteral("actions")))
        for (const Action& a : s.actions)
            actions << a.key << a.label;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kestrelday"));
    // The type matters: the hint is a single byte on the bus, and a plain 1 would go out as an
    // int.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull())
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(ImageData{icon.pixmap(64, 64).toImage()}));
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // Stays until the user answers it (0: never expires).
    m << QStringLiteral("Kestrelday") << 0u << QStringLiteral("kestrelday") << s.summary
      << escaped(s.body, markup) << actions << hints << 0;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m), this);
    connect(w, &QDBusPendingCallWatcher::finished, this,
            [this, handle](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                auto it = shown_.find(handle);
                if (it == shown_.end()) return;
                if (reply.isError()) {
                    forget(handle);
                    return;
                }
                it->second.serverId = reply.value();
                // Withdrawn while Notify was under way: the id is known now, so this second call
                // can close it and drop the entry.
                if (it->second.withdrawn) withdraw(handle);
            });
}

void QtNotifications::withdraw(quint32 handle) {
    auto it = shown_.find(handle);
    if (it == shown_.end()) return;
    // Stops the actions at once, even while the entry has to stay for its id.
    it->second.withdrawn = true;
    // Not answered yet: taken back when its id comes.
    if (it->second.serverId == 0) return;
    close(it->second.serverId);
    forget(handle);
}

void QtNotifications::close(uint serverId) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, "CloseNotification");
    m << serverId;
    bus_.asyncCall(m);
}

void QtNotifications::forget(quint32 handle) {
    shown_.erase(handle);
}

void QtNotifications::actionInvoked(uint id, const QString& key) {
    for (auto& [handle, s] : shown_) {
        // An id that matches no entry, such as that of another program's notification, falls
        // through the loop and does nothing.
        if (s.serverId != id || s.withdrawn) continue;
        // Known keys only: the actions this notification offered.
        bool offered = false;
        for (const Action& a : s.actions)
            offered = offered || a.key == key;
        if (!offered) return;
        // Copied because forget destroys the entry, and run last because the callback may itself
        // call notify or withdraw and change shown_. The return is needed too: the loop cannot go
        // on from an erased entry.
        Chosen chosen = s.chosen;
        // Answered: some services leave it on screen until told to close it.
        close(id);
        forget(handle);
        if (chosen) chosen(key);
        return;
    }
}

void QtNotifications::notificationClosed(uint id, uint) {
    // Closed without an answer, so the callback is dropped unrun. After our own close the entry is
    // usually gone already and nothing matches.
    for (auto it = shown_.begin(); it != shown_.end(); ++it)
        if (it->second.serverId == id) {
            shown_.erase(it);
            return;
        }
}

} // namespace kd
