/*
 * Runs one calendar sync as a chain of callbacks that hand on a shared Run: the folder and saved
 * state are read, the server's side is fetched, edited records are paired with their old state
 * entries, the changes here are planned and written, then local changes are pushed step by step
 * and the new state is saved. ChooseCalendar comes before all that and settles which collection to
 * sync. Run's vectors point into one another by index, so local entries, mine, remote and steps
 * must keep their order once a later stage has stored positions in them. The callbacks hold a bare
 * this and the client by reference, so both must outlive the run.
 */
#include "sync/calendar_sync.h"

#include "sync/collection_fetch.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kd::sync {

namespace {

// Tells the components that carry an entry from companions such as VTIMEZONE, which are passed
// along but neither marked as conflicts nor used for a uid while an entry is there.
bool isEntryKind(const std::string& k) {
    return k == "VEVENT" || k == "VTODO" || k == "VJOURNAL";
}

// Percent escapes are kept: a name ending in a%20b.ics stays so and does not come back with a
// space, as the href is stored in the state and resolved again for later requests.
std::string pathOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
}

// The server's resource with its entries marked as conflict copies.
std::string conflictBody(const std::string& body) {
    // The components get a fresh calendar envelope. Those that are no entries, time zones for
    // instance, go in unmarked, since the entries may refer to them.
    std::string out =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrelday//Kestrelday 4//EN\r\n";
    for (const std::string& c : SplitComponents(body))
        out += isEntryKind(ComponentKind(c)) ? MarkConflict(c) : c;
    return out + "END:VCALENDAR\r\n";
}

} // namespace

std::string SyncReport::summary() const {
    // The counts are dropped on failure, though sent and deletedThere can already be above zero
    // when a push stopped halfway.
    if (!ok) return "The sync did not complete: " + error + ".";
    std::string s = "Synced: " + std::to_string(sent) + " sent, " + std::to_string(received) +
                    " received, " + std::to_string(deletedHere) + " deleted here, " +
                    std::to_string(deletedThere) + " deleted on the server.";
    if (conflicts)
        s +=
            " " + std::to_string(conflicts) + (conflicts == 1 ? " entry was" : " entries were") +
            " changed on both sides: both versions are kept, the server's marked \"CONFLICT -- \".";
    if (refused)
        s += " " + std::to_string(refused) +
             " changed on the server meanwhile; the next sync takes them up.";
    if (skipped)
        s += " " + std::to_string(skipped) +
             " server entries the program cannot store were left there.";
    if (outside)
        s += " " + std::to_string(outside) +
             (outside == 1 ? " address the server listed lies"
                           : " addresses the server listed lie") +
             " outside the collection and " + (outside == 1 ? "was" : "were") + " left alone.";
    if (withoutETag)
        s += " " + std::to_string(withoutETag) +
             (withoutETag == 1 ? " server entry has" : " server entries have") +
             " no ETag, so changes to them cannot be seen; left there.";
    if (renamed)
        s += " " + std::to_string(renamed) +
             (renamed == 1 ? " address book was" : " address books were") +
             " renamed on the server: the book here has the new name too.";
    return s;
}

WriteAnswer CountWriteAnswer(const DavResult& res, bool deleting, SyncReport& report) {
    // A 404 on a delete means the resource is gone already, which is what was wanted. On an upload
    // the same status falls through to Stop.
    if (res.ok || (deleting && res.status == 404)) {
        ++(deleting ? report.deletedThere : report.sent);
        return WriteAnswer::Written;
    }
    // 412 is the answer to a failed precondition: the resource no longer has the ETag the request
    // named. No error is set, so the run goes on with the next step and can still end well.
    if (res.status == 412) {
        ++report.refused;
        return WriteAnswer::Refused;
    }
    // Setting the error has a lasting effect: finish then skips CoverOwnWrites, and save reports
    // the run as not ok.
    report.error = res.error;
    return WriteAnswer::Stop;
}

namespace {

// Lets addresses that differ only in closing slashes compare equal. A lone "/" is kept, and empty
// text stays empty.
std::string withoutSlash(std::string url) {
    while (url.size() > 1 && url.back() == '/')
        url.pop_back();
    return url;
}

// A calendar for to-dos only fails this test, so pick passes it over even when the user ticked it.
bool takesEvents(const DavCollection& c) {
    return c.calendar && std::find(c.comps.begin(), c.comps.end(), "VEVENT") != c.comps.end();
}

} // namespace

void ChooseCalendar(DavClient& client, const std::vector<DavCollection>& found,
                    const std::string& setupUrl, const std::vector<std::string>& chosen,
                    std::function<void(CalendarChoice)> done) {
    CalendarChoice out;
    // Puts the answer off to the event loop, so that done never runs inside the caller's own call
    // to ChooseCalendar. The choice is copied into the timer's function because out is gone by
    // then.
    auto answer = [done](CalendarChoice c) {
        QTimer::singleShot(0, QCoreApplication::instance(), [done, c] { done(c); });
    };
    // Takes the first match in the order of found, fills out and tells whether there was one. It
    // captures by reference, which is fine only because it is used before the function returns.
    auto pick = [&](auto test) {
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const DavCollection& c) { return takesEvents(c) && test(c); });
        if (it == found.end()) return false;
        out.any = true;
        out.calendar = *it;
        return true;
    };
    // Ticks are final: when none of them fits, the answer has any false and no error, and there is
    // no fallback to another calendar. With several ticked, the order of found decides, not that
    // of chosen.
    if (!chosen.empty()) {
        pick([&](const DavCollection& c) {
            return std::find(chosen.begin(), chosen.end(), c.url) != chosen.end();
        });
        return answer(out);
    }
    const std::string setup = withoutSlash(setupUrl);
    if (pick([&](const DavCollection& c) { return withoutSlash(c.url) == setup; }))
        return answer(out);
    // Looks at everything found, whatever it holds. A set-up address that names a collection
    // without events is therefore no error, and the search goes on to the first calendar that
    // fits.
    const bool foundThere = std::any_of(found.begin(), found.end(), [&](const DavCollection& c) {
        return withoutSlash(c.url) == setup;
    });
    const bool insideHome = std::any_of(
        client.calendarHomes().begin(), client.calendarHomes().end(), [&](const std::string& h) {
            // The slash is put back so that only whole path segments match: with the home
            // /cal/u1/, the address /cal/u1/work lies inside, /cal/u12/work does not, and /cal/u1
            // itself is too short to count.
            const std::string home = withoutSlash(h) + "/";
            return setup.size() > home.size() && setup.compare(0, home.size(), home) == 0;
        });
    if (insideHome && !foundThere) {
        out.error = "the set-up address " + setupUrl + " names no calendar on the server";
        return answer(out);
    }
    if (pick([](const DavCollection&) { return true; })) return answer(out);
    if (client.calendarHomes().empty()) {
        out.error = "the server has no calendar and offers no place for one";
        return answer(out);
    }
    const std::string url = DavClient::Resolve(client.calendarHomes().front(), "kestrelday/");
    // From here on the answers come from the client's callbacks, which use client by reference and
    // call done directly, as they already run later.
    client.makeCalendar(
        url, kMadeCalendarName, {"VEVENT", "VTODO"}, [&client, url, setupUrl, done](DavResult res) {
            CalendarChoice c;
            if (!res.ok) {
                c.error = std::string("the server has no calendar, and the calendar \"") +
                          kMadeCalendarName + "\" was not made: " + res.error;
                return done(c);
            }
            c.made = std::string("The server had no calendar: the calendar \"") +
                     kMadeCalendarName + "\" was made there.";
            // Found again for what the server offers on it (sync-collection).
            client.discover(
                setupUrl, [url, c, done](DavResult, std::vector<DavCollection> all) mutable {
                    // The calendar exists at this point, so the choice stands even if this second
                    // search fails; its result is ignored for that reason.
                    c.any = true;
                    // A plain description to fall back on, replaced below when the search lists
                    // the new calendar with what the server really offers.
                    c.calendar = {url, kMadeCalendarName, true, false, {"VEVENT", "VTODO"}, false};
                    for (const DavCollection& f : all)
                        if (withoutSlash(f.url) == withoutSlash(url)) c.calendar = f;
                    done(c);
                });
        });
}

// All that one sync knows. Each callback holds the shared_ptr, so the Run lives until the last of
// them is gone. Steps, outcome and skip are parallel: position n in each belongs to the same step.
struct CalendarSync::Run {
    DavCollection collection;
    std::function<void(SyncReport)> done;
    SyncReport report;
    std::vector<std::string> kinds;
    LocalCalendar local;
    SyncState state;
    CollectionState known;           // the state of this collection
    // A working copy: pairEdits may give an entry here a new key, while known keeps the entries as
    // they were loaded.
    std::vector<SyncEntry> mine;     // its entries
    std::vector<RemoteEntry> remote; // the server's side; uid and digest once fetched
    std::vector<std::string> bodies; // fetched bodies, by remote index
    FetchedSide side;                // the rest of the server's side
    std::vector<Step> steps;
    // What each step ended as: the state entry to keep, or none.
    std::vector<std::optional<SyncEntry>> outcome;
    std::vector<bool> skip;        // a step left undone: the server's entry cannot be stored here
    std::vector<SyncSkip> skipped; // server entries remembered as ones the folder cannot hold
    // A server entry taken into the folder. The key and digest its record gets are known only when
    // the folder is read again, so finish needs the uid and kind to find that record.
    struct Pulled {
        std::size_t step;
        std::string uid, kind;
    };
    std::vector<Pulled> pulled;
    std::multiset<std::uint64_t> before; // local digests before the write
    // Events edited here under another key: the new records, and the state
    // entries without a record with the server's version of each.
    std::vector<std::size_t> fresh;
    // The state field is an index into mine. An empty body means the server's version has yet to
    // be fetched.
    struct Vanished {
        std::size_t state;
        std::string body;
    };
    std::vector<Vanished> vanished;
    exchange::ImportPlan plan; // the local write, planned
    // The worker cannot end the run itself, so its result waits here until write looks at it.
    Status planned = Status::Ok();
};

CalendarSync::CalendarSync(DavClient& client, fs::path folder, std::string zone, std::string stamp)
    : client_(client), folder_(std::move(folder)), zone_(std::move(zone)),
      stamp_(std::move(stamp)) {}

void CalendarSync::run(const DavCollection& collection, std::function<void(SyncReport)> done) {
    auto r = std::make_shared<Run>();
    r->collection = collection;
    r->done = std::move(done);
    // Only the kinds the collection accepts are read from the folder, so a calendar for events
    // alone never sees the notes or to-dos as entries.
    for (const std::string& k : collection.comps)
        if (isEntryKind(k)) r->kinds.push_back(k);
    Status s = ReadLocalCalendar(folder_, r->kinds, stamp_, r->local, zone_);
    if (s) s = LoadSyncState(folder_, r->state);
    if (!s) {
        r->report.error = s.error();
        // Answered later, as every sync is.
        client_.list(collection.url,
                     [r](DavResult, std::vector<RemoteEntry>) { r->done(r->report); });
        return;
    }
    r->known = StateOf(r->state, collection.url);
    r->mine = r->known.entries;
    FetchCollection(
        client_, collection, r->known,
        [](std::size_t, const std::string& body, RemoteEntry& entry, std::string& why) {
            const std::vector<std::string> comps = SplitComponents(body);
            auto it = std::find_if(comps.begin(), comps.end(), [](const std::string& c) {
                return isEntryKind(ComponentKind(c));
            });
            if (comps.empty()) {
                why = "the server sent an entry that is no iCalendar (" + entry.href + ")";
                return false;
            }
            // Nothing of the kinds kept here (free/busy times, a time zone
            // alone): taken as an entry the folder cannot hold, left there.
            if (it == comps.end()) it = comps.begin();
            // A resource with several entry components, such as a repeating event with changed
            // occurrences, is known by the uid and digest of the first one.
            entry.uid = ComponentUid(*it);
            entry.digest = ComponentDigest(*it);
            return true;
        },
        [this, r](std::string error, FetchedSide side) {
            if (!error.empty()) {
                r->report.error = error;
                r->done(r->report);
                return;
            }
            // The two vectors are moved out before the rest: they are indexed all through the run,
            // while side is kept for its counts and for building the new state in finish.
            r->remote = std::move(side.remote);
            r->bodies = std::move(side.bodies);
            r->side = std::move(side);
            r->report.skipped += static_cast<int>(r->side.stillSkipped.size());
            r->report.outside += r->side.outside;
            r->report.withoutETag += r->side.withoutETag;
            pairEdits(r);
        });
}

void CalendarSync::pairEdits(std::shared_ptr<Run> r) {
    // An edit of an event's date, time or text, or of a To-Do's text, gives
    // it another key: its state entry then has no record, and the record no
    // entry. Such a record is taken for the edit of the entry whose server
    // version it alone matches (PairingKeys), so that the entry is patched
    // where it is instead of deleted and made anew.
    std::set<std::uint64_t> stateDigests, localDigests;
    std::set<std::string> stateKeys, localKeys;
    for (const SyncEntry& e : r->mine)
        stateDigests.insert(e.digest), stateKeys.insert(e.key);
    for (const LocalEntry& e : r->local.entries)
        localDigests.insert(e.digest), localKeys.insert(e.key);
    // A record is fresh when neither its digest nor its key is in the state. One whose key is
    // known is an ordinary edit and needs no pairing. Notes are left out.
    for (std::size_t l = 0; l < r->local.entries.size(); ++l)
        if (r->local.kinds[l] != "VJOURNAL" && !stateDigests.count(r->local.entries[l].digest) &&
            !stateKeys.count(r->local.entries[l].key))
            r->fresh.push_back(l);
    std::map<std::string, std::size_t> remoteAt;
    for (std::size_t i = 0; i < r->remote.size(); ++i)
        remoteAt.emplace(r->remote[i].href, i);
    // Without a fresh record there is nothing to pair, so the loop ends at once and no versions
    // are fetched. An entry the server no longer lists is passed over too, having no version there
    // to compare with.
    for (std::size_t s = 0; s < r->mine.size() && !r->fresh.empty(); ++s) {
        auto at = remoteAt.find(r->mine[s].href);
        if (!localDigests.count(r->mine[s].digest) && !localKeys.count(r->mine[s].key) &&
            at != remoteAt.end())
            r->vanished.push_back({s, r->bodies[at->second]});
    }
    fetchVanished(r, 0);
}

// Fetches one missing body at a time and calls itself for the next; only when all are there does
// the pairing start. Nothing has been written yet, so a failed request can simply end the run.
void CalendarSync::fetchVanished(std::shared_ptr<Run> r, std::size_t v) {
    // The server's version of each, fetched already when it changed there.
    while (v < r->vanished.size() && !r->vanished[v].body.empty())
        ++v;
    if (v < r->vanished.size()) {
        const SyncEntry& e = r->mine[r->vanished[v].state];
        client_.get(DavClient::Resolve(r->collection.url, e.href),
                    [this, r, v](DavResult res, std::string body, std::string) {
                        if (!res.ok) {
                            r->report.error = res.error;
                            r->done(r->report);
                            return;
                        }
                        r->vanished[v].body = std::move(body);
                        // Goes on to v + 1 rather than v, so that a body that comes back empty is
                        // not asked for again and again.
                        fetchVanished(r, v + 1);
                    });
        return;
    }
    // The server's versions are read in a worker: they are outside input.
    client_.inWorker(
        "reading what the server sent",
        [r, zone = zone_] {
            std::vector<std::vector<std::string>> mine(r->fresh.size());
            std::vector<bool> taken(r->fresh.size(), false);
            for (std::size_t k = 0; k < r->fresh.size(); ++k)
                mine[k] = PairingKeys(
                    CalendarResource(r->local.components[r->fresh[k]], r->local.timezone), zone);
            for (const Run::Vanished& gone : r->vanished) {
                const std::vector<std::string> was = PairingKeys(gone.body, zone);
                int k = -1;
                // The keys are tried position by position until one picks out a single record. If
                // fresh records 0 and 1 both share was[0] but only record 1 shares was[1], the
                // first round leaves k at -1 and the second sets it to 1.
                for (std::size_t tier = 0; tier < was.size() && k < 0; ++tier) {
                    for (std::size_t m = 0; m < r->fresh.size(); ++m) {
                        if (taken[m] || mine[m].size() <= tier || mine[m][tier] != was[tier])
                            continue;
                        // A second match makes this tier ambiguous. Leaving the loop matters: with
                        // k back at -1, a third match would otherwise look like the only one.
                        if (k >= 0) {
                            k = -1;
                            break;
                        }
                        k = static_cast<int>(m);
                    }
                }
                if (k < 0) continue;
                // A record can stand for one entry only; later vanished entries no longer see it.
                taken[static_cast<std::size_t>(k)] = true;
                // Only the key is changed. The old digest stays, so the record still differs from
                // its entry and the edit is not mistaken for something already synced.
                r->mine[gone.state].key =
                    r->local.entries[r->fresh[static_cast<std::size_t>(k)]].key;
            }
        },
        [this, r](DavResult timely) {
            // The worker may still be writing the run: its report is left alone.
            if (!timely.ok) return r->done({.error = timely.error});
            apply(r);
        });
}

void CalendarSync::setLocalWriteHooks(std::function<void()> before, std::function<void()> after) {
    beforeWrite_ = std::move(before);
    afterWrite_ = std::move(after);
}

void CalendarSync::apply(std::shared_ptr<Run> r) {
    // Planned in a worker (reading the server's entries is the most of it),
    // written here, between the hooks.
    client_.inWorker(
        "planning the changes here", [r, folder = folder_, zone = zone_] { plan(r, folder, zone); },
        [this, r](DavResult timely) {
            // A new report is passed, as in fetchVanished, because a worker that ran out of time
            // may still be counting into the one in the run.
            if (!timely.ok) return r->done({.error = timely.error});
            write(r);
        });
}

// Turns the steps into one batch of file changes without writing any, and counts what will be
// received, deleted here or kept as a conflict.
void CalendarSync::plan(const std::shared_ptr<Run>& r, const fs::path& folder,
                        const std::string& zone) {
    r->steps = PlanSync(r->local.entries, r->mine, r->remote);
    // Starts with no entry for any step. A step that never gets one drops out of the new state,
    // which is how a finished deletion is forgotten.
    r->outcome.resize(r->steps.size());
    r->skip.assign(r->steps.size(), false);
    // Lets finish tell records that were here all along from those the import added.
    for (const LocalEntry& e : r->local.entries)
        r->before.insert(e.digest);

    exchange::ImportPlan& plan = r->plan;
    std::vector<Removal> removals;
    std::vector<std::pair<std::size_t, std::string>> incoming; // step, body
    for (std::size_t n = 0; n < r->steps.size(); ++n) {
        const Step& st = r->steps[n];
        switch (st.action) {
        // An update is a removal plus an import, so the record may end up elsewhere in the folder;
        // finish looks it up again.
        case Action::PullUpdate:
            removals.push_back({r->local.sources[st.local], r->local.kinds[st.local]});
            incoming.emplace_back(n, r->bodies[st.remote]);
            break;
        case Action::PullDelete:
            removals.push_back({r->local.sources[st.local], r->local.kinds[st.local]});
            ++r->report.deletedHere;
            break;
        case Action::PullCreate: incoming.emplace_back(n, r->bodies[st.remote]); break;
        // The local record is not removed: the server's version is added beside it as a marked
        // copy, and push then sends the local one.
        case Action::Conflict: incoming.emplace_back(n, conflictBody(r->bodies[st.remote])); break;
        // Pushes and adoptions change nothing in the folder.
        default: break;
        }
    }
    Status s = RemoveEntries(plan.batch, removals);
    for (const auto& [n, body] : incoming) {
        if (!s) break;
        std::string error;
        if (!exchange::PrepareCalendarImportInto(folder, body, zone, plan, error)) {
            s = Status::Fail("the server sent an entry the program cannot read (" + error + ")");
            break;
        }
        // Entries the folder already holds count as well, or a repeated import would be taken for
        // one that cannot be stored.
        const int stored =
            plan.report.events + plan.report.todos + plan.report.notes + plan.report.alreadyStored;
        const Step& st = r->steps[n];
        if (stored == 0) {
            // Left on the server as it is, and remembered so that it is not
            // fetched again while unchanged. A conflict's server version is
            // not written over either: both stay until one side changes.
            ++r->report.skipped;
            r->skip[n] = true;
            const RemoteEntry& rem = r->remote[st.remote];
            // A conflict is not remembered as skipped, since push keeps its old state entry
            // instead.
            if (st.action != Action::Conflict)
                r->skipped.push_back({r->collection.url, rem.href, rem.etag});
            continue;
        }
        if (st.action == Action::Conflict) {
            ++r->report.conflicts;
        } else {
            ++r->report.received;
            r->pulled.push_back({n, r->remote[st.remote].uid, ""});
            // When the body has several entries, the kind of the last one stays.
            for (const std::string& c : SplitComponents(body))
                if (isEntryKind(ComponentKind(c))) r->pulled.back().kind = ComponentKind(c);
        }
    }
    r->planned = s;
}

void CalendarSync::write(std::shared_ptr<Run> r) {
    // Runs before the comparison below, so that whatever the hook saves to the folder is noticed
    // there and ends this sync instead of being written over.
    if (beforeWrite_) beforeWrite_();
    // Records are positions: an edit made while the server was asked would
    // move them under the plan, so the folder must be as it was read.
    bool same = false;
    // Two failures meet here: the folder could not be read (s is false), or it was read and
    // differs (same is false). The message depends on which.
    if (Status s = SameLocalCalendar(folder_, r->local, same); !s || !same) {
        r->report.error = s ? "the schedule was changed during the sync; the next sync takes the "
                              "change up"
                            : s.error();
        r->done(r->report);
        return;
    }
    Status s = r->planned;
    exchange::ImportPlan& plan = r->plan;
    // With an empty batch there is no commit, and the second hook is not called.
    const bool writes = plan.batch.changedFiles() > 0;
    if (s && writes) s = plan.batch.commit(folder_ / "data" / "kdsync.tmp");
    if (!s) {
        r->report.error = s.error();
        r->done(r->report); // nothing written: the state stays as it was
        return;
    }
    if (writes && afterWrite_) afterWrite_();
    push(r, 0);
}

// Steps that need no request are settled in the loop. One that does returns, and its callback
// calls push with n + 1, so there is never more than one write under way and the steps keep their
// order.
void CalendarSync::push(std::shared_ptr<Run> r, std::size_t n) {
    while (n < r->steps.size()) {
        const Step st = r->steps[n];
        const std::string collection = r->collection.url;
        if (r->skip[n]) {
            // The state entry of a conflict left undone is carried over unchanged, if there was
            // one, so the next sync meets the same conflict again.
            if (st.action == Action::Conflict && st.state >= 0) r->outcome[n] = r->mine[st.state];
            ++n;
            continue;
        }
        // Builds the state entry for a step whose local record is now what the server has: key and
        // digest come from the record, the rest from the server. It holds copies because it is
        // used after push has returned.
        auto entryFor = [r, st](const std::string& href, const std::string& etag,
                                const std::string& uid) {
            return SyncEntry{r->collection.url,
                             uid,
                             r->local.entries[st.local].key,
                             href,
                             etag,
                             r->local.entries[st.local].digest};
        };
        if (st.action == Action::PushCreate || st.action == Action::PushUpdate ||
            st.action == Action::Conflict) {
            std::string href, ifMatch, uid = r->local.entries[st.local].key;
            if (st.action == Action::PushCreate) {
                href = pathOf(DavClient::Resolve(collection, ResourceName(uid)));
            } else if (st.action == Action::PushUpdate) {
                href = r->mine[st.state].href;
                // The ETag from the last sync is used here, so an upload is refused if the
                // resource has changed since.
                ifMatch = r->mine[st.state].etag;
                uid = r->mine[st.state].uid;
            } else {
                href = r->remote[st.remote].href;
                // A conflict uses the ETag just listed instead: that version has already been
                // saved here as a copy, so replacing it loses nothing, while a still newer one is
                // refused.
                ifMatch = r->remote[st.remote].etag;
                uid = r->remote[st.remote].uid.empty() ? uid : r->remote[st.remote].uid;
            }
            // The server keeps its UID for the resource; ours goes in the key.
            std::string comp = r->local.components[st.local];
            const std::string mine = ComponentUid(comp);
            if (mine != uid && !uid.empty()) {
                const std::size_t at = comp.find("UID:" + mine);
                // The 4 is the length of "UID:". With mine "a1" and uid "srv-7", the six
                // characters of "UID:a1" give way to "UID:srv-7".
                if (at != std::string::npos) comp.replace(at, 4 + mine.size(), "UID:" + uid);
            }
            auto send = [this, r, n, st, href, ifMatch, uid, entryFor, collection,
                         comp](const std::string& server) {
                // The server's event keeps what the record does not map.
                const std::string ours = CalendarResource(comp, r->local.timezone);
                // With no server text the local resource goes out whole; otherwise the local
                // values are worked into the server's text.
                client_.put(DavClient::Resolve(collection, href),
                            server.empty() ? ours : PatchServerEntry(server, ours, zone_),
                            "text/calendar; charset=utf-8", ifMatch,
                            [this, r, n, st, href, uid, entryFor](DavResult res, std::string etag) {
                                const WriteAnswer a = CountWriteAnswer(res, false, r->report);
                                // A write that did not go through keeps the old entry with its old
                                // digest and ETag, so the change is still seen as unsent next
                                // time. A new record has no old entry and simply stays unknown to
                                // the state.
                                if (a == WriteAnswer::Written)
                                    r->outcome[n] = entryFor(href, etag, uid);
                                else if (st.state >= 0)
                                    r->outcome[n] = r->mine[st.state];
                                if (a == WriteAnswer::Stop) return finish(r);
                                push(r, n + 1);
                            });
            };
            // The upload waits until the server's text is at hand. If that cannot be had, the old
            // entry is kept and the run goes straight to finish, so that what was already done is
            // still saved.
            WithServerVersion(client_, DavClient::Resolve(collection, href), st, r->bodies, send,
                              [this, r, n, st](const std::string& error) {
                                  r->report.error = error;
                                  if (st.state >= 0) r->outcome[n] = r->mine[st.state];
                                  finish(r);
                              });
            return;
        }
        if (st.action == Action::PushDelete) {
            const SyncEntry old = r->mine[st.state];
            client_.remove(DavClient::Resolve(collection, old.href), old.etag,
                           [this, r, n, old](DavResult res) {
                               const WriteAnswer a = CountWriteAnswer(res, true, r->report);
                               // Nothing is recorded for a successful delete, which takes the
                               // entry out of the state. Otherwise the old one is put back and the
                               // delete is tried again by a later sync.
                               if (a != WriteAnswer::Written) r->outcome[n] = old;
                               if (a == WriteAnswer::Stop) return finish(r);
                               push(r, n + 1);
                           });
            return;
        }
        // Nothing is sent or written for this step; only the state learns that record and resource
        // belong together. The uid is empty for a resource that was not fetched, so the one in the
        // state is used.
        if (st.action == Action::Adopt) {
            const RemoteEntry& rem = r->remote[st.remote];
            r->outcome[n] =
                entryFor(rem.href, rem.etag,
                         rem.uid.empty() && st.state >= 0 ? r->mine[st.state].uid : rem.uid);
        }
        // The old ETag stays with the entry, so if finish finds no record for it, the server's
        // version still counts as changed next time. A pulled new entry has nothing to keep and
        // stays without an outcome.
        if (st.action == Action::PullUpdate) r->outcome[n] = r->mine[st.state]; // until matched
        ++n;
    }
    finish(r);
}

void CalendarSync::finish(std::shared_ptr<Run> r) {
    // The new state: the entries nothing happened to, each step's outcome,
    // and the server's resources written here matched to their new records.
    std::vector<SyncEntry> next = Untouched(r->mine, r->steps);
    std::vector<bool> replaced(r->steps.size(), false);

    LocalCalendar now;
    // The folder is read anew because the import decided the keys and digests of the records. If
    // the reading fails, the outcomes set by push stand as they are.
    if (!r->pulled.empty() && ReadLocalCalendar(folder_, r->kinds, stamp_, now, zone_)) {
        std::multiset<std::uint64_t> claimed;
        for (const SyncEntry& e : next)
            claimed.insert(e.digest);
        for (const auto& o : r->outcome)
            if (o) claimed.insert(o->digest);
        std::vector<int> fresh; // records of now that no entry accounts for
        for (std::size_t i = 0; i < now.entries.size(); ++i) {
            auto c = claimed.find(now.entries[i].digest);
            if (c != claimed.end()) {
                // Erasing by iterator removes one claim, not all equal ones: with two records of
                // the same digest and one entry claiming it, the second record still counts as
                // fresh.
                claimed.erase(c);
                continue;
            }
            fresh.push_back(static_cast<int>(i));
        }
        std::vector<bool> used(now.entries.size(), false);
        std::vector<const Run::Pulled*> unmatched;
        // Overwrites what push set for the step, so a pulled update now has the server's new ETag
        // and the digest of its new record.
        auto record = [&](const Run::Pulled& p, int i) {
            const Step& st = r->steps[p.step];
            const RemoteEntry& rem = r->remote[st.remote];
            r->outcome[p.step] = SyncEntry{r->collection.url, rem.uid,  now.entries[i].key,
                                           rem.href,          rem.etag, now.entries[i].digest};
            used[i] = true;
            replaced[p.step] = true;
        };
        std::multimap<std::string, int> freshByKey; // in record order for each key
        for (int i : fresh)
            freshByKey.emplace(now.entries[i].key, i);
        for (const Run::Pulled& p : r->pulled) {
            // A server entry whose uid equals a record's key is matched first, as that needs no
            // guess from order. The record is then taken off the list, so another entry with the
            // same uid gets the next one.
            auto f = freshByKey.find(p.uid);
            if (f != freshByKey.end()) {
                record(p, f->second);
                freshByKey.erase(f);
            } else {
                unmatched.push_back(&p);
            }
        }
        // Entries of other programs get our UIDs here: paired in order when
        // the new records of their kind are exactly as many.
        for (const std::string& kind : r->kinds) {
            std::vector<const Run::Pulled*> ps;
            for (const Run::Pulled* p : unmatched)
                if (p->kind == kind) ps.push_back(p);
            std::vector<int> rs;
            for (int i : fresh)
                if (!used[i] && now.kinds[i] == kind && !r->before.count(now.entries[i].digest))
                    rs.push_back(i);
            // Two pulled events and two new event records pair first with first and second with
            // second; with three records none are paired. Conflict copies are new records too and
            // would upset the count, so one conflict rules out this pairing altogether.
            if (ps.size() == rs.size() && r->report.conflicts == 0)
                for (std::size_t k = 0; k < ps.size(); ++k)
                    record(*ps[k], rs[k]);
        }
    }
    for (const auto& o : r->outcome)
        if (o) next.push_back(*o);

    const CollectionState part =
        r->side.after(r->known, std::move(next), std::move(r->skipped), r->report.error.empty());
    // Uploads and deletes changed the collection after it was listed, so the state passes through
    // CoverOwnWrites before it is saved. A run that failed or sent nothing saves it as it is.
    if (r->report.error.empty() && r->report.sent + r->report.deletedThere > 0)
        return CoverOwnWrites(client_, r->collection, part,
                              [this, r](CollectionState covered) { save(r, covered); });
    save(r, part);
}

// The last stage, also reached after a failed push. An error from saving is reported only if there
// was none before, so the first cause is what the user reads. This is the one place where ok can
// become true; runs that end earlier leave it false.
void CalendarSync::save(std::shared_ptr<Run> r, const CollectionState& part) {
    if (Status s = SaveCollectionState(folder_, r->state, r->known, r->collection.url, part);
        !s && r->report.error.empty())
        r->report.error = s.error();
    r->report.ok = r->report.error.empty();
    r->done(r->report);
}

} // namespace kd::sync
