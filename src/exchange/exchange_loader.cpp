// The program's side of the exchange module: the command line's exchange
// options and the import window load it, nothing else does. Built with
// hidden symbols, so the module's own operations are never bound to these.
#include "exchange/exchange_args.h"
#include "exchange/exchange_module.h"
#include "platform/modules.h"
#include "platform/services.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace kd {

namespace {

const ExchangeModule* exchangeModule(std::string& why) {
    static std::string failed;
    static const ExchangeModule* m = [] {
        auto* entry = reinterpret_cast<const ExchangeModule* (*)()>(
            ModuleEntry(kExchangeModule, kExchangeModuleEntry, failed));
        return entry ? entry() : nullptr;
    }();
    why = failed;
    return m;
}

} // namespace

std::optional<int> RunExchangeCommandLine(int argc, char** argv,
                                          const std::filesystem::path& programFolder) {
    if (!exchange::NamesAnOption(std::vector<std::string>(argv, argv + argc))) return std::nullopt;
    std::string why;
    if (const ExchangeModule* m = exchangeModule(why))
        return m->runExchangeCommandLine(argc, argv, programFolder);
    std::fprintf(stderr, "kestrelday: the export and import cannot run: %s\n", why.c_str());
    return 1;
}

HandedResult RunHandedExchange(Navigator& shell, const std::vector<std::string>& args) {
    std::string why;
    if (const ExchangeModule* m = exchangeModule(why)) return m->runHandedExchange(shell, args);
    return {1, "kestrelday: the export and import cannot run: " + why + "\n"};
}

void OpenImportWindow(Navigator& shell, const std::filesystem::path& file) {
    std::string why;
    const ExchangeModule* m = exchangeModule(why);
    if (!m) {
        services().messages->ok(
            nullptr,
            QStringLiteral("The file cannot be imported: %1").arg(QString::fromStdString(why)));
        return;
    }
    static bool registered = false;
    if (!registered) m->registerExchangeWindows(shell);
    registered = true;
    m->openImportWindow(shell, file);
}

// The import window is registered with the module, on its first use.
void RegisterExchangeWindows(Navigator&) {}

} // namespace kd
