#pragma once

#include "exchange/exchange_entry.h"

// The exchange as a module (libkestrelday_exchange.so, with libical): what
// the program's loader (exchange_loader.cpp) calls.
namespace kd {

struct ExchangeModule {
    decltype(&RunExchangeCommandLine) runExchangeCommandLine;
    decltype(&RunHandedExchange) runHandedExchange;
    decltype(&OpenImportWindow) openImportWindow;
    decltype(&RegisterExchangeWindows) registerExchangeWindows;
};

inline constexpr const char* kExchangeModule = "kestrelday_exchange";
inline constexpr const char* kExchangeModuleEntry = "kd_exchange_module";

} // namespace kd
