#pragma once

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kd {

// Sent by WindowRegistry::show to a window that was already the active window:
// it gets no activation then, yet it may have been told something new through
// the shared values (a new date, a new-item request).
QEvent::Type ShownWhileActiveEvent();

// Owns the program's windows. A single-instance window is made the first time
// it is shown and brought up afterwards; a window made per request lives until
// it is closed and is then deleted. A name without a factory is a window that
// does not exist yet: showing it does nothing.
class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    void registerSingle(const QString& name, Factory make);
    void registerPerRequest(const QString& name, Factory make);
    bool knows(const QString& name) const;

    // The instance, made on first call; nullptr for an unknown name.
    QWidget* instance(const QString& name);
    // Makes if needed, shows, raises and activates; a window that was active
    // already is sent ShownWhileActiveEvent instead of an activation.
    QWidget* show(const QString& name);
    // An instance only when it has been made already.
    QWidget* existing(const QString& name) const;
    template <class T> T* existingAs(const QString& name) const {
        return qobject_cast<T*>(existing(name));
    }
    template <class T> T* instanceAs(const QString& name) {
        return qobject_cast<T*>(instance(name));
    }

    // A new window of a per-request kind, shown, deleted when closed.
    QWidget* openNew(const QString& name);
    // Takes a per-request window made elsewhere: deleted when closed.
    void adopt(QWidget* w);
    QList<QWidget*> openPerRequest() const;

    // Forgets a single instance (after it was deleted), so the next show makes
    // a fresh one.
    void forget(const QString& name);

    void clear();

private:
    QHash<QString, Factory> singles_;
    QHash<QString, Factory> perRequest_;
    QHash<QString, QPointer<QWidget>> made_;
    QList<QPointer<QWidget>> transient_;
};

} // namespace kd
