#include "exchange/exchange_args.h"

#include "exchange/exchange_entry.h"
#include "store/ansi.h"

namespace kd {

namespace exchange {

FileKind KindOfFile(const std::filesystem::path& file) {
    const std::string ext = ansi::lower(file.extension().string());
    if (ext == ".ics" || ext == ".ical" || ext == ".icalendar" || ext == ".ifb")
        return FileKind::Calendar;
    if (ext == ".vcf" || ext == ".vcard") return FileKind::Contacts;
    return FileKind::Unknown;
}

bool IsOperation(const std::string& a) {
    return a == "--export-calendar" || a == "--export-contacts" || a == "--import-calendar" ||
           a == "--import-contacts";
}

bool IsOption(const std::string& a) {
    return IsOperation(a) || a == "--from" || a == "--to" || a == "--book";
}

bool NamesAnOption(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (IsOption(args[i].substr(0, args[i].find('=')))) return true;
    return false;
}

} // namespace exchange

std::optional<std::filesystem::path> ExchangeFileArgument(int argc, char** argv) {
    if (argc != 2) return std::nullopt;
    std::filesystem::path file = argv[1];
    if (exchange::KindOfFile(file) == exchange::FileKind::Unknown) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    return ec ? file : full;
}

} // namespace kd
