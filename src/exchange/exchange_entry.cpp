#include "exchange_entry.h"

#include "exchange/exchange_cli.h"
#include "frm_import_file.h"
#include "platform/time_zone.h"
#include "platform/window_services.h"
#include "store/dates.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <iostream>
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
    InstallSystemClock();
    return exchange::RunCommandLine(args, programFolder, SystemTimeZoneName(), clock().now(),
                                    std::cout, std::cerr);
}

void OpenImportWindow(Navigator& shell, const std::filesystem::path& file) {
    pendingFile() = file;
    shell.windows().openNew(win::ImportFile);
}

void RegisterExchangeWindows(Navigator& shell) {
    shell.windows().registerPerRequest(
        win::ImportFile, [&shell] { return new frmImportFile(shell, pendingFile()); });
}

} // namespace kd
