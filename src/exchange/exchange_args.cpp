/*
 * Tells a file's kind by its extension and whether a command line asks for an exchange, looking
 * only at option names and not at their values.
 */
#include "exchange/exchange_args.h"

#include "store/ansi.h"

namespace kd::exchange {

FileKind KindOfFile(const std::filesystem::path& file) {
    // Lowered first, so "FRIENDS.VCF" is a contact file too.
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

namespace {

bool namesAny(const std::vector<std::string>& args, bool (*is)(const std::string&)) {
    // Starts after the program's name. Each argument is cut at its first "=", so "--book=Work" is
    // tested as "--book"; one without "=" is tested whole.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (is(args[i].substr(0, args[i].find('=')))) return true;
    return false;
}

} // namespace

bool NamesAnOption(const std::vector<std::string>& args) {
    return namesAny(args, IsOption);
}

bool NamesExchangeOperation(const std::vector<std::string>& args) {
    return namesAny(args, IsOperation);
}

} // namespace kd::exchange
