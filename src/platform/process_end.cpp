#include "process_end.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace kd {

namespace {

class SystemEnd final : public ProcessEndService {
public:
    void end(int code) override { EndProcessNow(code); }
};

std::map<int, std::function<void()>>& releases() {
    static std::map<int, std::function<void()>> r;
    return r;
}

} // namespace

int AtCleanEnd(std::function<void()> release) {
    static int next = 1;
    releases()[next] = std::move(release);
    return next++;
}

void ForgetAtCleanEnd(int id) {
    releases().erase(id);
}

void EndProcessNow(int code) {
    // Let the window system see the tray icon and the bar go before the
    // connection closes with the process.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::sync();
    std::fflush(nullptr);
    std::_Exit(code);
}

void EndProcess(int code) {
    for (auto& [id, release] : std::exchange(releases(), {}))
        if (release) release();
    if (ProcessEndService* e = services().processEnd) {
        e->end(code);
        return;
    }
    EndProcessNow(code);
}

ProcessEndService& SystemProcessEnd() {
    static SystemEnd e;
    return e;
}

} // namespace kd
