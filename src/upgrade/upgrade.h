#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vqf {

// An installed Kestrelday: the folder the user named (its config, vqhelp and
// readme) and the program file the upgrade replaces.
struct Installation {
    QString folder;
    QString programFile;
};

// What the path box starts with: this system's program folder of Kestrelday
// when there is one, else the home folder.
QString DefaultInstallFolder();

// The installation in a folder: a program folder brought over from Windows
// holds kestrelday.exe; this program's own program folder holds config or
// data and kestrelday, the program itself or the link to it that the launcher
// keeps there. The launcher script is not a program file. Nothing when there
// is neither.
std::optional<Installation> FindInstallation(const QString& folder);

// The hours mask with "Today's Events" shown: "1" and the old mask's last 23.
QByteArray UpgradedMask(const QByteArray& oldMask);

struct StepResult {
    bool ok = true;
    QString why; // for the user: why it failed, or what was left undone
};

// Step 1: the new program file (vqp) and readme.txt of the update set over the
// installed ones. Nothing is replaced when either source is missing, the
// program file is read-only or Kestrelday still runs from it. Both files are
// written in full beside their targets before either is renamed over its
// target, so a failure leaves the old program working and nothing changed.
// Only the readme's rename can fail after the program's: the step then
// succeeds and why says the old readme stays.
StepResult ReplaceProgram(const Installation& inst, const QString& sourceFolder);

// Step 2: record 4 of \config\glob.vqc gets the upgraded mask, through the
// store's hours-mask file. Failures are ignored, as the upgrade's other steps
// do not depend on it.
void UpdateHoursMask(const QString& folder);

// Step 3: the help pages and pictures among the update set's files (names
// ending in .htm, .gif, .jpg or html, in any case) into \vqhelp. A file that
// cannot be copied is skipped. Returns the names copied.
QStringList CopyHelpFiles(const QString& sourceFolder, const QStringList& files,
                          const QString& folder);

bool IsHelpFile(const QString& name);

// True when a running process was started from this file.
bool IsRunning(const QString& programFile);

} // namespace vqf
