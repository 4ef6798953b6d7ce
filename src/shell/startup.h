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

// The program's start-up: the load of the tool bar window.
void RunStartup(Shell& shell, frmOptionBar& bar, const std::filesystem::path& currentFolder);

// A later start on the same folder shows the running copy, as a tray click
// does.
void ServeLaterStarts(SingleInstance& instance, Shell& shell);

} // namespace kd
