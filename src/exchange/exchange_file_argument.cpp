// Known from the name alone, so that the program tells it without loading
// the exchange: built into kd_exchange and into the program's loader.
#include "exchange/exchange_args.h"
#include "exchange/exchange_entry.h"

namespace kd {

std::optional<std::filesystem::path> ExchangeFileArgument(int argc, char** argv) {
    if (argc != 2) return std::nullopt;
    std::filesystem::path file = argv[1];
    if (exchange::KindOfFile(file) == exchange::FileKind::Unknown) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    return ec ? file : full;
}

} // namespace kd
