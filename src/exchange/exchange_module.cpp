// The module's one entry: the exchange's operations as the program's loader
// calls them.
#include "exchange/exchange_module.h"

extern "C" __attribute__((visibility("default"))) const kd::ExchangeModule* kd_exchange_module() {
    static const kd::ExchangeModule m{&kd::RunExchangeCommandLine, &kd::RunHandedExchange,
                                      &kd::OpenImportWindow, &kd::RegisterExchangeWindows};
    return &m;
}
