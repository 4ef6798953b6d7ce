#pragma once

#include <string>

// The program's heavy parts (sound, the exchange and the sync with their
// network and secret store) are shared modules beside the program, loaded on
// first use so that start-up maps none of their libraries.
namespace kd {

// The module's entry `symbol` (an extern "C" function), loading the module
// once: from the running program's folder, else from the build's. Null with
// the reason in why when it cannot be loaded.
void* ModuleEntry(const char* module, const char* symbol, std::string& why);

} // namespace kd
