// The program's side of the sync module: each operation of sync_entry.h
// (and the secret store, which only the sync uses) loads the module on its
// first call. Start-up loads it only when a periodic sync is set. Built
// with hidden symbols, so the module's own operations are never bound to
// these.
#include "platform/modules.h"
#include "sync/sync_module.h"
#include "sync/sync_options.h"
#include "widgets/navigator.h"

#include <cstdio>
#include <cstring>

namespace kd {

namespace {

// The one load of the module and its outcome. A set module or a filled why means the load was
// tried, and it is not tried again.
struct Loaded {
    const SyncModule* module = nullptr;
    std::string why;            // when it could not be loaded
    Navigator* shell = nullptr; // handed to the module once it is loaded
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

// Gives the module, loading it when needed, or null when it cannot be had. A failure is kept:
// later calls return null at once, without a second message on standard error.
const SyncModule* syncModule() {
    Loaded& l = loaded();
    if (l.module || !l.why.empty()) return l.module;
    auto* entry = reinterpret_cast<const SyncModule* (*)()>(
        ModuleEntry(kSyncModule, kSyncModuleEntry, l.why));
    l.module = entry ? entry() : nullptr;
    if (!l.module) {
        // why must not stay empty after a failure, as the test at the top would then try the load
        // again.
        if (l.why.empty()) l.why = "the sync module gave no entry";
        std::fprintf(stderr, "kestrelday: the sync cannot run: %s\n", l.why.c_str());
        return nullptr;
    }
    // Hands over a shell that was installed before the module was there.
    if (l.shell) l.module->installProgramSync(*l.shell);
    return l.module;
}

std::string unavailable() {
    return "The sync is not available: " + loaded().why;
}

} // namespace

// Looks at the first argument only, so a normal start does not load the module for this. After a
// failed load the reason is already on standard error, hence the bare 1.
std::optional<int> RunSyncCommandLine(int argc, char** argv,
                                      const std::filesystem::path& programFolder) {
    if (argc < 2 ||
        (std::strcmp(argv[1], "--sync") != 0 && std::strcmp(argv[1], "--sync-setup") != 0))
        return std::nullopt;
    if (const SyncModule* m = syncModule()) return m->runSyncCommandLine(argc, argv, programFolder);
    return 1;
}

void DiscoverSyncCollections(
    const std::string& url, const std::string& user, const std::string& password,
    std::function<void(bool ok, std::string error, std::vector<SyncCollectionInfo>)> done) {
    if (const SyncModule* m = syncModule())
        return m->discoverSyncCollections(url, user, password, std::move(done));
    // Without the module the callback runs before this function returns, so the caller must be
    // ready for it by then.
    done(false, unavailable(), {});
}

void InstallProgramSync(Navigator& shell) {
    sync::SyncOptions o;
    (void)sync::LoadSyncOptions(shell.state().ProgramFolder, o);
    // Set before any load below, since syncModule() takes the shell from here. With everyMinutes
    // at 0 and no module yet, the shell just waits for the first operation that loads it.
    loaded().shell = &shell;
    if (loaded().module)
        loaded().module->installProgramSync(shell);
    else if (o.everyMinutes > 0)
        (void)syncModule(); // the module's timer
}

void RestartPeriodicSync() {
    if (const SyncModule* m = syncModule()) m->restartPeriodicSync();
}

void SyncNow(const std::filesystem::path& programFolder,
             std::function<void(const SyncOutcome&)> done) {
    if (const SyncModule* m = syncModule()) return m->syncNow(programFolder, std::move(done));
    // An empty callback is allowed here.
    if (done) done(SyncOutcome{false, unavailable(), false});
}

void SetSyncPassword(const std::string& password) {
    if (const SyncModule* m = syncModule()) m->setSyncPassword(password);
}

// Gives 0 when there is no module and drops the callback, which then is never called.
int WatchSyncs(std::function<void(const SyncOutcome&)> told) {
    if (const SyncModule* m = syncModule()) return m->watchSyncs(std::move(told));
    return 0;
}

void UnwatchSyncs(int id) {
    if (const SyncModule* m = syncModule()) m->unwatchSyncs(id);
}

// Without the module the settings are default ones, and only problems tells them from settings
// that were read.
SyncSettings LoadSyncSettings(const std::filesystem::path& programFolder, std::string& problems) {
    if (const SyncModule* m = syncModule()) return m->loadSyncSettings(programFolder, problems);
    problems = unavailable();
    return {};
}

bool SaveSyncSettings(const std::filesystem::path& programFolder, const SyncSettings& settings,
                      std::string& why) {
    if (const SyncModule* m = syncModule())
        return m->saveSyncSettings(programFolder, settings, why);
    why = unavailable();
    return false;
}

// The check is the module's own, so without it even a good https address gives false, with the
// load's failure as the reason.
bool IsAllowedSyncAddress(const std::string& url, std::string& why) {
    if (const SyncModule* m = syncModule()) return m->isAllowedSyncAddress(url, why);
    why = unavailable();
    return false;
}

std::string SyncSecretKey(const std::string& url, const std::string& user) {
    if (const SyncModule* m = syncModule()) return m->syncSecretKey(url, user);
    return {};
}

// A module that cannot be loaded looks to the caller like a desktop with no secret store, with why
// saying which it is.
SecretAnswer StoreSecret(const std::string& key, const std::string& secret, std::string& why) {
    if (const SyncModule* m = syncModule()) return m->storeSecret(key, secret, why);
    why = unavailable();
    return SecretAnswer::NoStore;
}

// On a failed load secret is left as it was.
SecretAnswer ReadSecret(const std::string& key, std::string& secret, std::string& why) {
    if (const SyncModule* m = syncModule()) return m->readSecret(key, secret, why);
    why = unavailable();
    return SecretAnswer::NoStore;
}

} // namespace kd
