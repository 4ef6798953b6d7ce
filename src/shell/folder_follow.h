#pragma once

#include <filesystem>
#include <vector>

namespace kd {

class Navigator;

// Follows what any program (this one too) writes to the program folder while
// this copy runs: \data and \config through services().folderWatch. Today's
// alarm list is built again when today's month file or the recurring file
// changed, and each open window whose files changed reads them again, the day
// view keeping what was typed into its boxes.
void FollowFolderChanges(Navigator& shell);
// What a change of these files comes to (the watch's answer).
void FolderFilesChanged(Navigator& shell, const std::vector<std::filesystem::path>& files);

} // namespace kd
