#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kd {

class Shell;
class SingleInstance;
class frmOptionBar;

// The names of the ordinary, visible files of a folder, sorted by name.
std::vector<std::string> DataFileNames(const std::filesystem::path& folder);

// The program's start-up: the load of the tool bar window. Started at login
// (the autostart entry's --autostart) it shows no splash and, where there is a
// tray, no tool bar.
void RunStartup(Shell& shell, frmOptionBar& bar, const std::filesystem::path& currentFolder,
                bool atLogin = false);

// The command-line switch of the autostart entry.
inline constexpr const char* kAtLoginSwitch = "--autostart";

// A later start on the same folder shows the running copy, as a tray click
// does; one naming a calendar or address-book file opens its import window.
void ServeLaterStarts(SingleInstance& instance, Shell& shell);

} // namespace kd
