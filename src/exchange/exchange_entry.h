#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The exchange area as the shell sees it: iCalendar and vCard files in and
// out, from the command line or the import window.
namespace kd {

class Navigator;

// The exchange options (--export-calendar, --export-contacts,
// --import-calendar, --import-contacts), run before any window exists: the
// exit code, or nothing when the arguments hold none of them.
std::optional<int> RunExchangeCommandLine(int argc, char** argv,
                                          const std::filesystem::path& programFolder);

// The same options handed over by a later start on the folder this copy
// runs on (args: the program's name first): this copy writes, so its alarm
// list and windows follow at once. The exit code and what the later start
// prints.
struct HandedResult {
    int code = 0;
    std::string text;
};
HandedResult RunHandedExchange(Navigator& shell, const std::vector<std::string>& args);
// The first argument of such a hand-over.
inline constexpr const char* kHandedExchange = "--exchange";

// A calendar or address-book file named alone on the command line, as the
// desktop passes a file opened with the program.
std::optional<std::filesystem::path> ExchangeFileArgument(int argc, char** argv);

// The import window on a file: what it holds, then "Import" or "Cancel".
void OpenImportWindow(Navigator& shell, const std::filesystem::path& file);

void RegisterExchangeWindows(Navigator& shell);

} // namespace kd
