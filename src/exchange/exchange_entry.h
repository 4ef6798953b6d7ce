#pragma once

#include <filesystem>
#include <optional>

// The exchange area as the shell sees it: iCalendar and vCard files in and
// out, from the command line or the import window.
namespace kd {

class Navigator;

// The exchange options (--export-calendar, --export-contacts,
// --import-calendar, --import-contacts), run before any window exists: the
// exit code, or nothing when the arguments hold none of them.
std::optional<int> RunExchangeCommandLine(int argc, char** argv,
                                          const std::filesystem::path& programFolder);

// A calendar or address-book file named alone on the command line, as the
// desktop passes a file opened with the program.
std::optional<std::filesystem::path> ExchangeFileArgument(int argc, char** argv);

// The import window on a file: what it holds, then "Import" or "Cancel".
void OpenImportWindow(Navigator& shell, const std::filesystem::path& file);

void RegisterExchangeWindows(Navigator& shell);

} // namespace kd
