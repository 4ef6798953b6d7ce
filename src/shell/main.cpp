#include "exchange/exchange_entry.h"
#include "option_bar.h"
#include "platform/services.h"
#include "platform/session_bus.h"
#include "platform/window_services.h"
#include "shell.h"
#include "startup.h"
#include "widgets/pictures.h"
#include "widgets/window_names.h"
#include "windows.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv) {
    // An export or import runs without any window, on the program folder.
    if (auto code = kd::RunExchangeCommandLine(argc, argv, std::filesystem::current_path()))
        return *code;
    // A calendar or address book opened from the desktop: a copy already
    // running shows the import window instead of this one.
    const auto opened = kd::ExchangeFileArgument(argc, argv);
    if (opened && kd::HandOverToRunningCopy(*opened)) return 0;

    kd::PreventSessionBusAutolaunch();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrelday"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(kd::pictures::AppIcon());
    kd::installQtServices();

    kd::Shell shell;
    kd::RegisterWindows(shell);
    auto* bar = shell.windows().instanceAs<kd::frmOptionBar>(kd::win::OptionBar);
    kd::RunStartup(shell, *bar, std::filesystem::current_path());
    if (opened) kd::OpenImportWindow(shell, *opened);
    return app.exec();
}
