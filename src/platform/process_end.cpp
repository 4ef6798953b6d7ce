#include "process_end.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace kd {

namespace {
ProcessEnder g_ender;
} // namespace

void EndProcessNow(int code) {
    // Let the window system see the tray icon and the bar go before the
    // connection closes with the process.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::sync();
    std::fflush(nullptr);
    std::_Exit(code);
}

void EndProcess(int code) {
    if (g_ender) {
        g_ender(code);
        return;
    }
    EndProcessNow(code);
}

ProcessEnder SetProcessEnder(ProcessEnder e) {
    ProcessEnder old = std::move(g_ender);
    g_ender = std::move(e);
    return old;
}

} // namespace kd
