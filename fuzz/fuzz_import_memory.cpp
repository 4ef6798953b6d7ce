// \config\kdimport.txt: the import memory read, and what was read written
// line by line and read back unchanged.
#include "exchange/import_memory.h"

#include <cstdlib>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<exchange::EntryKey, int> keys, again;
    std::string error;
    if (!exchange::DecodeImportMemory(bytes, keys, error)) return 0;
    std::string written = "KESTRELDAY-IMPORT 1\n";
    for (const auto& [key, n] : keys)
        for (int i = 0; i < n; ++i)
            written += exchange::ImportMemoryLine(key);
    if (!exchange::DecodeImportMemory(written, again, error) || again != keys) std::abort();
    return 0;
}
