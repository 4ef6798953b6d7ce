#pragma once

#include <filesystem>
#include <optional>

// The sync area as the shell sees it.
namespace kd {

// --sync-setup URL USER [--password-stdin] keeps the server's address and the
// user name in \config (the password in the desktop's secret store, when
// there is one); --sync [--password-stdin] runs one sync of the calendar.
// Run before any window: the exit code (0, or 1 with the reason on standard
// error), or nothing when the arguments hold neither option.
std::optional<int> RunSyncCommandLine(int argc, char** argv,
                                      const std::filesystem::path& programFolder);

} // namespace kd
