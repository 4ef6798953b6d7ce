#include "process_end.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace kd {

namespace {

class SystemEnd final : public ProcessEndService {
public:
    void end(int code) override { EndProcessNow(code); }
};

} // namespace

void EndProcessNow(int code) {
    // Let the window system see the tray icon and the bar go before the
    // connection closes with the process.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::sync();
    std::fflush(nullptr);
    std::_Exit(code);
}

void EndProcess(int code) {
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
