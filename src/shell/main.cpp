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
    return app.exec();
}
