#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the exchange takes from the command line, known without its readers
// and writers: the program tells from these whether to load them at all.
namespace kd::exchange {

enum class FileKind { Unknown, Calendar, Contacts };
// By the name's extension: .ics/.ical/.ifb/.icalendar, .vcf/.vcard.
FileKind KindOfFile(const std::filesystem::path& file);

// --export-calendar, --export-contacts, --import-calendar, --import-contacts.
bool IsOperation(const std::string& arg);
// An operation or one of its options (--from, --to, --book), without "=value".
bool IsOption(const std::string& arg);
// Whether any argument after the program's name is an option of IsOption,
// alone or with "=value".
bool NamesAnOption(const std::vector<std::string>& args);
// Whether args (the program's name first) name one of the four operations.
bool NamesExchangeOperation(const std::vector<std::string>& args);

} // namespace kd::exchange
