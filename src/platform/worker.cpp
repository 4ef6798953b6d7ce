#include "platform/worker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kd {

namespace {

std::mutex hookLock;
std::function<void(const std::string&)>& hook() {
    static std::function<void(const std::string&)> h;
    return h;
}

} // namespace

void SetWorkerStartHook(std::function<void(const std::string&)> h) {
    const std::lock_guard<std::mutex> held(hookLock);
    hook() = std::move(h);
}

void RunInWorker(const std::string& what, std::chrono::milliseconds limit,
                 std::function<void()> work, std::function<void(bool)> then, QObject* context) {
    // Taken once: by the work's end or by the time limit.
    auto taken = std::make_shared<std::atomic<bool>>(false);
    QObject* app = QCoreApplication::instance();
    const bool watched = context != nullptr;
    QPointer<QObject> owner(context ? context : app);
    auto* timer = new QTimer(owner.data());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, taken, then] {
        timer->deleteLater();
        if (!taken->exchange(true)) then(false);
    });
    timer->start(limit);
    std::thread([what, work = std::move(work), then = std::move(then), taken, owner, watched,
                 timer = QPointer<QTimer>(timer), app]() mutable {
        std::function<void(const std::string&)> before;
        {
            const std::lock_guard<std::mutex> held(hookLock);
            before = hook();
        }
        if (before) before(what);
        work();
        // Back on the program's thread, where the owner may have gone; what
        // the work holds goes there too, as the last holder of the caller's
        // objects may be this.
        QMetaObject::invokeMethod(
            app,
            [work = std::move(work), then = std::move(then), taken, owner, watched, timer] {
                if ((watched && !owner) || taken->exchange(true)) return;
                delete timer.data();
                then(true);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace kd
