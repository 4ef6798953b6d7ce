#include "sync/program_sync.h"

#include "alarms/alarms_entry.h"
#include "platform/secret_store.h"
#include "platform/services.h"
#include "platform/time_zone.h"
#include "store/dates.h"
#include "store/held_item.h"
#include "sync/calendar_sync.h"
#include "sync/contact_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/sync_entry.h"
#include "sync/sync_local.h"
#include "sync/sync_options.h"
#include "sync/sync_state.h"
#include "widgets/data_windows.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace kd {

namespace {

struct ProgramSync {
    Navigator* shell = nullptr;
    sync::HttpTransport* transport = nullptr; // a test's
    QPointer<sync::QtHttpTransport> qt;       // goes with the application
    QPointer<QTimer> timer;
    bool running = false;
    std::vector<std::function<void(const SyncOutcome&)>> waiting;
    std::map<int, std::function<void(const SyncOutcome&)>> watchers;
    int nextWatcher = 1;
    std::string password; // typed this run
    bool failureTold = false;
};

ProgramSync& ps() {
    static ProgramSync p;
    return p;
}

sync::HttpTransport& transport() {
    ProgramSync& p = ps();
    if (p.transport) return *p.transport;
    if (!p.qt) p.qt = new sync::QtHttpTransport(30000, QCoreApplication::instance());
    return *p.qt;
}

// Each open data window sent the event it reacts to: a leave writes what was
// typed into the day's boxes, an activation reads the files again. The day
// view alone holds typed text that is not yet in its files.
void tellDataWindows(QEvent::Type type, bool dayView) {
    if (dayView)
        TellDataWindows(type, {"frmToDo"});
    else
        TellDataWindows(type, {"frmAppointments", "frmAddressBook"});
}

struct Job {
    fs::path folder;
    sync::SyncSetup setup;
    sync::SyncOptions options;
    std::unique_ptr<sync::DavClient> client;
    std::unique_ptr<sync::CalendarSync> calendar;
    std::unique_ptr<sync::ContactSync> contacts;
    std::vector<sync::DavCollection> found, chosen; // chosen: the calendars
    bool withContacts = false;
    std::vector<std::string> texts;
    SyncOutcome out;
    bool failed = false;
};

void finish(const std::shared_ptr<Job>& job) {
    ProgramSync& p = ps();
    SyncOutcome out = job->out;
    if (out.text.empty()) {
        std::string joined;
        for (const std::string& t : job->texts)
            joined += (joined.empty() ? "" : " ") + t;
        out.text = joined;
    }
    out.ok = !job->failed;
    // The last result is kept for the Sync tab; a failure to keep it changes nothing else.
    sync::SyncOptions o;
    if (sync::LoadSyncOptions(job->folder, o)) {
        o.lastResult = out.text;
        (void)sync::SaveSyncOptions(job->folder, o);
    }
    // The day view read the files again right after the calendar wrote them;
    // reading them now would drop what was typed since.
    if (out.changedHere && p.shell) {
        BuildAlarmList(p.shell->state());
        tellDataWindows(QEvent::WindowActivate, false);
    }
    p.running = false;
    auto waiting = std::move(p.waiting);
    p.waiting.clear();
    for (auto& w : waiting)
        if (w) w(out);
    auto watchers = p.watchers;
    for (auto& [id, w] : watchers)
        w(out);
}

void fail(const std::shared_ptr<Job>& job, const std::string& why) {
    job->failed = true;
    job->out.text = "The sync did not complete: " + why + ".";
    // Answered later, as every sync is.
    QTimer::singleShot(0, [job] { finish(job); });
}

void tally(const std::shared_ptr<Job>& job, const sync::SyncReport& r) {
    if (!r.ok) job->failed = true;
    if (r.received || r.deletedHere || r.conflicts || r.renamed) job->out.changedHere = true;
}

void next(const std::shared_ptr<Job>& job, std::size_t at) {
    if (at == job->chosen.size()) {
        const bool books = !job->client->addressBookHomes().empty() ||
                           std::any_of(job->found.begin(), job->found.end(),
                                       [](const sync::DavCollection& c) { return c.addressBook; });
        if (!job->withContacts || !books || job->failed) {
            finish(job);
            return;
        }
        // Every contact book with the address book of its name, as the command line does.
        const std::string home = job->client->addressBookHomes().empty()
                                     ? std::string()
                                     : job->client->addressBookHomes().front();
        job->contacts = std::make_unique<sync::ContactSync>(*job->client, job->folder);
        job->contacts->runAll(job->found, home, [job](sync::SyncReport r) {
            job->texts.push_back("Contacts: " + r.summary());
            tally(job, r);
            QTimer::singleShot(0, [job] { finish(job); });
        });
        return;
    }
    const sync::DavCollection& c = job->chosen[at];
    const std::string zone = SystemTimeZoneName();
    job->calendar = std::make_unique<sync::CalendarSync>(*job->client, job->folder, zone,
                                                         sync::UtcStampOf(clock().now(), zone));
    // What was typed into the day view's boxes while the server was asked is
    // written first: the sync then finds the folder changed and writes
    // nothing (the next sync takes both up). After a write the boxes show the
    // files at once, before anything more can be typed into the old text.
    job->calendar->setLocalWriteHooks([] { tellDataWindows(QEvent::WindowDeactivate, true); },
                                      [] { tellDataWindows(QEvent::WindowActivate, true); });
    job->calendar->run(c, [job, at](sync::SyncReport r) {
        const std::string name =
            job->chosen[at].name.empty() ? job->chosen[at].url : job->chosen[at].name;
        job->texts.push_back("Calendar \"" + name + "\": " + r.summary());
        tally(job, r);
        // Past the current call: the sync's objects are still on the stack.
        QTimer::singleShot(0, [job, at] { next(job, at + 1); });
    });
}

void start(const fs::path& folder) {
    auto job = std::make_shared<Job>();
    job->folder = folder;
    if (Status s = sync::LoadSyncSetup(folder, job->setup); !s) return fail(job, s.error());
    if (job->setup.url.empty() || job->setup.user.empty())
        return fail(job, "no server is set up (Tools & Configuration, Sync tab)");
    if (Status s = sync::LoadSyncOptions(folder, job->options); !s) return fail(job, s.error());
    // The editor has an item out of its file: the sync would take it for deleted.
    if (HeldItem(folder))
        return fail(job, "an item is open in the editor; sync again once it is closed");
    std::string password = ps().password, why;
    if (password.empty() && ReadSecret(SyncSecretKey(job->setup.url, job->setup.user), password,
                                       why) != SecretAnswer::Ok)
        return fail(job, "no password is kept; type it in the Sync tab of Tools & Configuration");
    // What the day view holds in its boxes is written before the files are read.
    tellDataWindows(QEvent::WindowDeactivate, true);
    job->client = std::make_unique<sync::DavClient>(transport(), job->setup.user, password);
    job->client->discover(job->setup.url, [job](sync::DavResult res,
                                                std::vector<sync::DavCollection> found) {
        if (!res.ok) {
            job->failed = true;
            job->out.text = "The sync did not complete: " + res.error + ".";
            finish(job);
            return;
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.url < b.url; });
        // None chosen: as on the command line, the setup's calendar or
        // the first (made when there is none), and the contacts.
        const std::vector<std::string>& chosen = job->options.collections;
        job->withContacts = chosen.empty();
        for (const sync::DavCollection& c : found)
            if (c.addressBook && std::find(chosen.begin(), chosen.end(), c.url) != chosen.end())
                job->withContacts = true;
        job->found = std::move(found);
        sync::ChooseCalendar(
            *job->client, job->found, job->setup.url, chosen, [job](sync::CalendarChoice choice) {
                if (!choice.error.empty()) return fail(job, choice.error);
                if (!choice.made.empty()) job->texts.push_back(choice.made);
                if (choice.any) job->chosen.push_back(choice.calendar);
                if (job->chosen.empty() && !job->withContacts)
                    return fail(job, "none of the chosen calendars is on the server");
                next(job, 0);
            });
    });
}

void periodicTick() {
    ProgramSync& p = ps();
    if (!p.shell || p.running) return;
    // An item out in the editor: the next tick tries again, nobody told.
    if (HeldItem(p.shell->state().ProgramFolder)) return;
    SyncNow(p.shell->state().ProgramFolder, [](const SyncOutcome& out) {
        ProgramSync& q = ps();
        if (out.ok) {
            q.failureTold = false;
            return;
        }
        // Told once, not again while the server stays out of reach.
        if (q.failureTold) return;
        q.failureTold = true;
        const QString text = QString::fromStdString(out.text);
        if (!services().notifications ||
            !services().notifications->notify(QStringLiteral("Kestrelday"), text, {}, {}))
            if (services().messages) services().messages->ok(nullptr, text);
    });
}

} // namespace

void UseProgramSyncTransport(sync::HttpTransport* t) {
    ps().transport = t;
}

SyncSettings LoadSyncSettings(const fs::path& folder, std::string& problems) {
    SyncSettings out;
    problems.clear();
    sync::SyncSetup setup;
    sync::SyncOptions o;
    if (Status s = sync::LoadSyncSetup(folder, setup); !s) problems += s.error();
    if (Status s = sync::LoadSyncOptions(folder, o); !s)
        problems += (problems.empty() ? "" : "\n") + s.error();
    out.url = setup.url;
    out.user = setup.user;
    out.everyMinutes = o.everyMinutes;
    out.collections = o.collections;
    out.lastResult = o.lastResult;
    return out;
}

bool SaveSyncSettings(const fs::path& folder, const SyncSettings& settings, std::string& why) {
    sync::SyncSetup before;
    (void)sync::LoadSyncSetup(folder, before);
    sync::SyncOptions o;
    (void)sync::LoadSyncOptions(folder, o); // a damaged file is replaced
    const sync::SyncSetup setup{settings.url, settings.user};
    o.everyMinutes = std::clamp(settings.everyMinutes, 0, sync::kMaxSyncMinutes);
    o.collections = settings.collections;
    Status s = setup == before ? Status::Ok() : sync::SaveSyncSetup(folder, setup);
    if (s) s = sync::SaveSyncOptions(folder, o);
    why = s ? std::string() : s.error();
    return s.ok();
}

bool IsAllowedSyncAddress(const std::string& url, std::string& why) {
    return sync::IsAllowedUrl(url, why);
}

void StopProgramSync() {
    ProgramSync& p = ps();
    delete p.timer.data();
    p.shell = nullptr;
    p.password.clear();
    p.failureTold = false;
}

std::string SyncSecretKey(const std::string& url, const std::string& user) {
    return user + " at " + url;
}

void DiscoverSyncCollections(
    const std::string& url, const std::string& user, const std::string& password,
    std::function<void(bool ok, std::string error, std::vector<SyncCollectionInfo>)> done) {
    auto client = std::make_shared<sync::DavClient>(transport(), user, password);
    client->discover(url,
                     [client, done](sync::DavResult res, std::vector<sync::DavCollection> found) {
                         std::vector<SyncCollectionInfo> out;
                         std::sort(found.begin(), found.end(),
                                   [](const auto& a, const auto& b) { return a.url < b.url; });
                         for (const sync::DavCollection& c : found)
                             if (c.calendar || c.addressBook)
                                 out.push_back({c.url, c.name, c.calendar, c.addressBook});
                         // The client goes only after its call has returned.
                         QTimer::singleShot(0, [client] {});
                         done(res.ok, res.error, std::move(out));
                     });
}

void InstallProgramSync(Navigator& shell) {
    ps().shell = &shell;
    RestartPeriodicSync();
}

void RestartPeriodicSync() {
    ProgramSync& p = ps();
    if (!p.shell) return;
    if (!p.timer) {
        p.timer = new QTimer(QCoreApplication::instance());
        p.timer->setObjectName(QStringLiteral("tmrSync"));
        QObject::connect(p.timer, &QTimer::timeout, [] { periodicTick(); });
    }
    sync::SyncOptions o;
    (void)sync::LoadSyncOptions(p.shell->state().ProgramFolder, o);
    if (o.everyMinutes <= 0) {
        p.timer->stop();
        return;
    }
    p.timer->start(o.everyMinutes * 60 * 1000);
}

void SyncNow(const fs::path& folder, std::function<void(const SyncOutcome&)> done) {
    ProgramSync& p = ps();
    p.waiting.push_back(std::move(done));
    if (p.running) return;
    p.running = true;
    start(folder);
}

void SetSyncPassword(const std::string& password) {
    ps().password = password;
}

int WatchSyncs(std::function<void(const SyncOutcome&)> told) {
    ProgramSync& p = ps();
    p.watchers[p.nextWatcher] = std::move(told);
    return p.nextWatcher++;
}

void UnwatchSyncs(int id) {
    ps().watchers.erase(id);
}

} // namespace kd
