// A server's multistatus answer (PROPFIND, REPORT, sync-collection): random
// bytes are read or refused, never crash or hang the reader.
#include "sync/multistatus.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kd::sync::Multistatus ms;
    std::string error;
    const bool ok = kd::sync::ParseMultistatus(
        std::string_view(reinterpret_cast<const char*>(data), size), ms, error);
    if (ok && !error.empty()) std::abort();
    if (!ok && (!ms.responses.empty() || error.empty())) std::abort();
    for (const auto& r : ms.responses)
        if (r.href.empty()) std::abort();
    return 0;
}
