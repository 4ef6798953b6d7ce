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

#include <functional>
#include <string>
#include <vector>

namespace kd {

class Navigator;

// What one sync of the running program came to.
struct SyncOutcome {
    bool ok = false;
    std::string text;         // in plain words
    bool changedHere = false; // local files were written
};

// A calendar or address book the server offers the user.
struct SyncCollectionInfo {
    std::string url, name;
    bool calendar = false, addressBook = false;
};

// The server's calendars and address books, answered later.
void DiscoverSyncCollections(
    const std::string& url, const std::string& user, const std::string& password,
    std::function<void(bool ok, std::string error, std::vector<SyncCollectionInfo>)> done);

// The running program's sync: one at a time (a request during a sync gets
// that sync's outcome), asynchronous, with the setup and options of the
// folder. After a sync that wrote local files the alarm list is rebuilt and
// the open data windows refresh. Started by the shell once at start-up: the
// periodic sync of the options, a failure told once until a sync succeeds.
void InstallProgramSync(Navigator& shell);
// Reads the options again (the interval changed).
void RestartPeriodicSync();
void SyncNow(const std::filesystem::path& programFolder,
             std::function<void(const SyncOutcome&)> done = {});
// The password typed this run, used when the secret store has none.
void SetSyncPassword(const std::string& password);
// Told of every sync's outcome until unwatched.
int WatchSyncs(std::function<void(const SyncOutcome&)> told);
void UnwatchSyncs(int id);

// What the Sync tab shows and keeps: \config\kdsyncsetup.txt (address, user)
// and \config\kdsyncopts.txt (interval, chosen collections, last result).
struct SyncSettings {
    std::string url, user;
    int everyMinutes = 0; // 0: no periodic sync
    std::vector<std::string> collections;
    std::string lastResult;
};
inline constexpr int kMaxSyncEveryMinutes = 1440;
// What could not be read is left at its default and said in problems.
SyncSettings LoadSyncSettings(const std::filesystem::path& programFolder, std::string& problems);
// Address and user, interval and collections; the last result stays.
// Fails with the reason, in words.
bool SaveSyncSettings(const std::filesystem::path& programFolder, const SyncSettings& settings,
                      std::string& why);
// https, or http to this computer only.
bool IsAllowedSyncAddress(const std::string& url, std::string& why);

// The secret store's key for a setup's password.
std::string SyncSecretKey(const std::string& url, const std::string& user);

} // namespace kd
