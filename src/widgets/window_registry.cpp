/*
 * Makes windows from registered factories and tracks them by QPointer, which turns null when a
 * window is deleted elsewhere. Single windows are cached by name in made_; those made per request
 * are listed in transient_ and delete themselves on closing.
 */
#include "widgets/window_registry.h"

#include <QApplication>

namespace kd {

QEvent::Type ShownWhileActiveEvent() {
    // Registered once, at the first call, so that sender and receivers compare the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void WindowRegistry::registerSingle(const QString& name, Factory make) {
    singles_[name] = std::move(make);
}
void WindowRegistry::registerPerRequest(const QString& name, Factory make) {
    perRequest_[name] = std::move(make);
}
bool WindowRegistry::knows(const QString& name) const {
    return singles_.contains(name) || perRequest_.contains(name);
}

QWidget* WindowRegistry::existing(const QString& name) const {
    auto it = made_.find(name);
    return it == made_.end() ? nullptr : it->data();
}

QWidget* WindowRegistry::instance(const QString& name) {
    // A deleted window reads as null here, so it is made again even without forget().
    if (QWidget* w = existing(name)) return w;
    auto f = singles_.find(name);
    if (f == singles_.end() || !*f) return nullptr;
    QWidget* w = (*f)();
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(name);
    made_[name] = w;
    return w;
}

QWidget* WindowRegistry::show(const QString& name) {
    QWidget* w = instance(name);
    if (!w) return nullptr;
    // Read before the calls below, which could themselves make the window active.
    const bool wasActive = w->isVisible() && QApplication::activeWindow() == w;
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    if (wasActive) {
        // sendEvent delivers before it returns, so the event can live on the stack.
        QEvent shown(ShownWhileActiveEvent());
        QApplication::sendEvent(w, &shown);
    }
    return w;
}

QWidget* WindowRegistry::openNew(const QString& name) {
    auto f = perRequest_.find(name);
    if (f == perRequest_.end() || !*f) return nullptr;
    QWidget* w = (*f)();
    if (!w) return nullptr;
    adopt(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void WindowRegistry::adopt(QWidget* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Drops the entries of windows already deleted, so the list does not grow with each one
    // opened.
    transient_.removeAll(nullptr);
    transient_.append(w);
}

QList<QWidget*> WindowRegistry::openPerRequest() const {
    QList<QWidget*> out;
    for (const auto& p : transient_)
        if (p) out.append(p.data());
    return out;
}

void WindowRegistry::forget(const QString& name) {
    // Drops the entry without deleting the widget; if that still lives, the next instance() makes
    // a second one.
    made_.remove(name);
}

void WindowRegistry::clear() {
    for (auto& p : transient_)
        delete p.data();
    transient_.clear();
    for (auto& p : made_)
        delete p.data();
    made_.clear();
}

} // namespace kd
