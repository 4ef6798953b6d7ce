/*
 * Handles the two sync options of the command line: one saves the server's address and user, the
 * other runs a single sync and prints how it went. A sync is first offered to a copy already
 * running on the folder, and is done here only when none answers. It then goes through a chain of
 * callbacks: discovery, the choice of a calendar, the calendar's sync, the contacts' sync. These
 * callbacks share the local variables of RunSyncCommandLine, and a local event loop holds that
 * function open until one of them quits it.
 */
#include "sync/sync_entry.h"

#include "platform/secret_store.h"
#include "platform/session_bus.h"
#include "platform/single_instance.h"
#include "platform/time_zone.h"
#include "platform/window_services.h"
#include "store/dates.h"
#include "store/storage.h"
#include "sync/calendar_sync.h"
#include "sync/contact_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/sync_local.h"
#include "sync/sync_options.h"
#include "sync/sync_state.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace kd {

namespace {

std::string secretKey(const sync::SyncSetup& s) {
    return SyncSecretKey(s.url, s.user);
}

// An empty line counts as a password read; only the end of input fails. The CR is dropped so a
// line ended by CR LF gives the same password as one ended by LF.
bool readPassword(std::string& out) {
    if (!std::getline(std::cin, out)) return false;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

int fail(const std::string& why) {
    std::cerr << "kestrelday: " << why << "\n";
    return 1;
}

} // namespace

std::optional<int> RunSyncCommandLine(int argc, char** argv, const std::filesystem::path& folder) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The option must be the first argument; otherwise the result is nothing and the caller goes
    // on as usual.
    const bool setup = !args.empty() && args[0] == "--sync-setup";
    const bool once = !args.empty() && args[0] == "--sync";
    if (!setup && !once) return std::nullopt;
    const bool fromStdin = std::find(args.begin(), args.end(), "--password-stdin") != args.end();
    // Taken out before the count, so it may stand anywhere after the first argument. What is left
    // must be three arguments for the setup (option, URL, USER) and one for a sync.
    std::erase(args, std::string("--password-stdin"));
    if ((setup && args.size() != 3) || (once && args.size() != 1))
        return fail("usage: kestrelday --sync-setup URL USER [--password-stdin] | --sync "
                    "[--password-stdin]");

    // A write a kill left unfinished is undone first, as at start-up.
    for (const char* sub : {"data", "config"})
        if (Status s = storage().recover(folder / sub); !s) return fail(s.error());

    PreventSessionBusAutolaunch();
    // Qt is shown the program's name alone, so it does not try to read the sync's arguments. It
    // keeps a reference to this count, which must live as long as app.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);

    sync::SyncSetup conf;
    if (setup) {
        conf = {args[1], args[2]};
        std::string why;
        // Checked before saving, so a refused address never replaces the setup already kept.
        if (!sync::IsAllowedUrl(conf.url, why)) return fail(why);
        if (conf.user.empty()) return fail("no user name");
        if (Status s = sync::SaveSyncSetup(folder, conf); !s)
            return fail("the sync setup was not saved: " + s.error());
        std::cout << "The server's address and the user name are saved.\n";
        if (!fromStdin) return 0;
        std::string password;
        if (!readPassword(password)) return fail("no password on standard input");
        // The setup is saved by now, so a password that cannot be kept still ends with exit code 0
        // and a hint.
        if (StoreSecret(secretKey(conf), password, why) != SecretAnswer::Ok) {
            std::cout << "There is no secret store (" << why
                      << "): the password is not kept; give it to --sync with --password-stdin.\n";
            return 0;
        }
        std::cout << "The password is kept in the desktop's secret store.\n";
        return 0;
    }

    if (Status s = sync::LoadSyncSetup(folder, conf); !s) return fail(s.error());
    if (conf.url.empty()) return fail("no sync is set up: run kestrelday --sync-setup URL USER");
    std::string password, why;
    // Read before the running copy is asked, because the password is handed over to it.
    if (fromStdin && !readPassword(password)) return fail("no password on standard input");
    // A copy running on the folder syncs itself, and says how it went.
    QStringList handed{QStringLiteral("--sync")};
    if (fromStdin) handed << QStringLiteral("--password") << QString::fromStdString(password);
    // The running copy's code and text become this program's own; the secret store is not read
    // here in that case.
    if (auto answer = SingleInstance::ask(folder, handed)) {
        const std::string text = answer->second.toStdString();
        if (answer->first != 0) return fail(text);
        std::cout << text << "\n";
        return 0;
    }
    if (!fromStdin && ReadSecret(secretKey(conf), password, why) != SecretAnswer::Ok) {
        return fail("no password is kept" + (why.empty() ? std::string() : " (" + why + ")") +
                    ": give it with --password-stdin");
    }

    // Must come before clock().now() below, which the stamp is made from.
    InstallSystemClock();
    const std::string zone = SystemTimeZoneName();
    const std::string stamp = sync::UtcStampOf(clock().now(), zone);
    // The client refers to the transport, and both syncs refer to the client, so this order of
    // declaration keeps each alive until its users are gone.
    sync::QtHttpTransport transport;
    sync::DavClient client(transport, conf.user, password);
    sync::SyncReport report, contacts;
    bool contactsRan = false, calendarRan = false;
    QEventLoop loop;
    std::unique_ptr<sync::CalendarSync> run;
    std::unique_ptr<sync::ContactSync> books;
    std::vector<sync::DavCollection> found;
    // The contacts after the calendar, every book with its address book.
    auto syncContacts = [&] {
        const bool any = !client.addressBookHomes().empty() ||
                         std::any_of(found.begin(), found.end(),
                                     [](const sync::DavCollection& c) { return c.addressBook; });
        if (!any) {
            if (!calendarRan)
                report.error = "the server has no calendar or address book for this user";
            loop.quit();
            return;
        }
        contactsRan = true;
        // The first home the server named, or empty when it named none and only address books were
        // found.
        const std::string home =
            client.addressBookHomes().empty() ? "" : client.addressBookHomes().front();
        books = std::make_unique<sync::ContactSync>(client, folder);
        books->runAll(found, home, [&](sync::SyncReport r) {
            contacts = r;
            loop.quit();
        });
    };
    client.discover(conf.url, [&](sync::DavResult res, std::vector<sync::DavCollection> all) {
        if (!res.ok) {
            report.error = res.error;
            loop.quit();
            return;
        }
        found = std::move(all);
        // Sorted by address, so the order the server lists its collections in does not affect what
        // follows.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.url < b.url; });
        // The calendar ticked in the Sync tab, else the one the setup names.
        sync::SyncOptions options;
        (void)sync::LoadSyncOptions(folder, options);
        // A failure to load the options is passed over and does not stop the sync.
        sync::ChooseCalendar(
            client, found, conf.url, options.collections, [&](sync::CalendarChoice choice) {
                if (!choice.error.empty()) {
                    report.error = choice.error;
                    loop.quit();
                    return;
                }
                if (!choice.made.empty()) std::cout << choice.made << "\n";
                if (!choice.any) {
                    report.ok = true;
                    syncContacts();
                    return;
                }
                calendarRan = true;
                std::cout << "Calendar: " << choice.calendar.url << "\n";
                // Held outside the callback, since the sync goes on after this callback has
                // returned.
                run = std::make_unique<sync::CalendarSync>(client, folder, zone, stamp);
                run->run(choice.calendar, [&](sync::SyncReport r) {
                    report = r;
                    // A failed calendar ends the run; the contacts are not tried.
                    if (!r.ok) {
                        loop.quit();
                        return;
                    }
                    syncContacts();
                });
            });
    });
    // A quit() before exec() would be lost, so the callbacks have to come from this loop. The
    // transport answers even a refused address through a timer for that reason.
    loop.exec();
    if (!report.ok) return fail(report.summary());
    if (calendarRan) std::cout << report.summary() << "\n";
    // The calendar's summary is out by now, so failed contacts give exit code 1 without hiding
    // that the calendar went through.
    if (contactsRan) {
        if (!contacts.ok) return fail("contacts: " + contacts.summary());
        std::cout << "Contacts: " << contacts.summary() << "\n";
    }
    return 0;
}

} // namespace kd
