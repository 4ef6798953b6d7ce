#include "command_help.h"
#include "exchange/exchange_entry.h"
#include "option_bar.h"
#include "platform/display.h"
#include "platform/services.h"
#include "platform/session_bus.h"
#include "platform/single_instance.h"
#include "platform/sleep_watch.h"
#include "platform/window_services.h"
#include "shell.h"
#include "startup.h"
#include "sync/sync_entry.h"
#include "widgets/pictures.h"
#include "widgets/window_names.h"
#include "windows.h"

#include <QApplication>
#include <QPixmapCache>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    // Answered without a display, as any command's help is.
    if (auto code = kd::AnswerHelpOrVersion(argc, argv, std::cout)) return *code;
    if (argc == 2 && std::string_view(argv[1]) == kd::kCheckDisplaySwitch)
        return kd::OpenApplication(argc, argv, "kestrelday") ? 0 : 1;
    // A sync from a script, without any window.
    if (auto code = kd::RunSyncCommandLine(argc, argv, std::filesystem::current_path()))
        return *code;
    // An export or import runs without any window, on the program folder.
    if (auto code = kd::RunExchangeCommandLine(argc, argv, std::filesystem::current_path()))
        return *code;
    // A calendar or address book opened from the desktop; a copy already
    // running gets it through the single-instance channel below.
    const auto opened = kd::ExchangeFileArgument(argc, argv);

    kd::PreventSessionBusAutolaunch();
    const auto app = kd::OpenApplication(argc, argv, "kestrelday");
    if (!app) return 1;
    QApplication::setApplicationName(QStringLiteral("Kestrelday"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(kd::pictures::AppIcon());
    kd::installQtServices();
    QPixmapCache::setCacheLimit(kd::pictures::kCacheKiB);

    // One copy per program folder: a later start hands its command line over.
    const std::filesystem::path folder = std::filesystem::current_path();
    kd::SingleInstance instance(folder);
    switch (instance.start(QCoreApplication::arguments().mid(1))) {
    case kd::SingleInstance::Role::HandedOver: return 0;
    case kd::SingleInstance::Role::Failed:
        std::fprintf(stderr, "kestrelday: %s\n", qPrintable(instance.failure()));
        kd::services().messages->ok(nullptr, instance.failure());
        return 1;
    case kd::SingleInstance::Role::First: break;
    }

    kd::Shell shell;
    const bool atLogin = QCoreApplication::arguments().contains(QLatin1String(kd::kAtLoginSwitch));
    // Up before the windows are made and the files read.
    if (!atLogin) shell.ShowStartupSplash();
    kd::RegisterWindows(shell);
    auto* bar = shell.windows().instanceAs<kd::frmOptionBar>(kd::win::OptionBar);
    kd::ServeLaterStarts(instance, shell);
    // On waking from a suspend the missed alarms come at once.
    QObject::connect(kd::SleepWatch::OfTheSystem(&shell), &kd::SleepWatch::woke, bar,
                     &kd::frmOptionBar::AlarmClockTick);
    kd::RunStartup(shell, *bar, folder, atLogin);
    // The periodic sync of the Sync tab's settings.
    kd::InstallProgramSync(shell);
    if (opened) kd::OpenImportWindow(shell, *opened);
    return QApplication::exec();
}
