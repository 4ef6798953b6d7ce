#include "exchange_entry.h"

#include "alarms/alarms_entry.h"
#include "exchange/exchange_cli.h"
#include "frm_import_file.h"
#include "platform/single_instance.h"
#include "platform/time_zone.h"
#include "platform/window_services.h"
#include "store/dates.h"
#include "widgets/data_windows.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace kd {

namespace {

// The file the next import window is made on.
std::filesystem::path& pendingFile() {
    static std::filesystem::path file;
    return file;
}

} // namespace

std::optional<int> RunExchangeCommandLine(int argc, char** argv,
                                          const std::filesystem::path& programFolder) {
    std::vector<std::string> args(argv, argv + argc);
    bool any = false;
    for (std::size_t i = 1; i < args.size(); ++i)
        any = any || args[i].rfind("--", 0) == 0;
    if (!any) return std::nullopt;
    // A copy running on the folder does the export or import itself.
    if (exchange::NamesExchangeOperation(args)) {
        std::optional<QCoreApplication> app;
        int qtArgc = 1;
        if (!QCoreApplication::instance()) app.emplace(qtArgc, argv);
        QStringList handed{QString::fromLatin1(kHandedExchange)};
        for (std::size_t i = 1; i < args.size(); ++i)
            handed << QString::fromLocal8Bit(args[i]);
        if (auto answer = SingleInstance::ask(programFolder, handed)) {
            const QByteArray text = answer->second.toLocal8Bit();
            std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()),
                        answer->first == exchange::kExitOk ? stdout : stderr);
            return answer->first;
        }
    }
    InstallSystemClock();
    return exchange::RunCommandLine(args, programFolder, SystemTimeZoneName(), clock().now(),
                                    std::cout, std::cerr);
}

HandedResult RunHandedExchange(Navigator& shell, const std::vector<std::string>& args) {
    AppState& st = shell.state();
    // What the day view holds typed goes into its files first: an export
    // takes it along, an import is planned on it.
    TellDataWindows(QEvent::WindowDeactivate, {"frmToDo"});
    std::ostringstream out, err;
    HandedResult r;
    r.code = exchange::RunCommandLine(args, st.ProgramFolder, SystemTimeZoneName(), clock().now(),
                                      out, err)
                 .value_or(exchange::kExitBadInput);
    r.text = out.str() + err.str();
    // The alarms at once; the windows follow the files through the folder's
    // watch.
    if (r.code == exchange::kExitOk) BuildAlarmList(st);
    return r;
}

void OpenImportWindow(Navigator& shell, const std::filesystem::path& file) {
    // Set before openNew, because the factory reads the slot when it creates the window.
    pendingFile() = file;
    shell.windows().openNew(win::ImportFile);
}

void RegisterExchangeWindows(Navigator& shell) {
    shell.windows().registerPerRequest(
        win::ImportFile, [&shell] { return new frmImportFile(shell, pendingFile()); });
}

} // namespace kd
