#include "sync/calendar_sync.h"

#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kd::sync {

namespace {

bool isEntryKind(const std::string& k) {
    return k == "VEVENT" || k == "VTODO" || k == "VJOURNAL";
}

std::string pathOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
}

// The server's resource with its entries marked as conflict copies.
std::string conflictBody(const std::string& body) {
    std::string out =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrelday//Kestrelday 4//EN\r\n";
    for (const std::string& c : SplitComponents(body))
        out += isEntryKind(ComponentKind(c)) ? MarkConflict(c) : c;
    return out + "END:VCALENDAR\r\n";
}

} // namespace

std::string SyncReport::summary() const {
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
    return s;
}

struct CalendarSync::Run {
    DavCollection collection;
    std::function<void(SyncReport)> done;
    SyncReport report;
    std::vector<std::string> kinds;
    LocalCalendar local;
    SyncState state;
    std::vector<SyncEntry> mine;     // the state of this collection
    std::vector<RemoteEntry> remote; // listed; uid and digest once fetched
    std::vector<std::string> bodies; // fetched bodies, by remote index
    std::vector<std::size_t> toFetch;
    std::vector<Step> steps;
    // What each step ended as: the state entry to keep, or none.
    std::vector<std::optional<SyncEntry>> outcome;
    struct Pulled {
        std::size_t step;
        std::string uid, kind;
    };
    std::vector<Pulled> pulled;
    std::multiset<std::uint64_t> before; // local digests before the write
    std::string newToken;                // from sync-collection, kept when all went well
    bool dropToken = false;              // the server refused the old one
};

CalendarSync::CalendarSync(DavClient& client, fs::path folder, std::string zone, std::string stamp)
    : client_(client), folder_(std::move(folder)), zone_(std::move(zone)),
      stamp_(std::move(stamp)) {}

void CalendarSync::run(const DavCollection& collection, std::function<void(SyncReport)> done) {
    auto r = std::make_shared<Run>();
    r->collection = collection;
    r->done = std::move(done);
    for (const std::string& k : collection.comps)
        if (isEntryKind(k)) r->kinds.push_back(k);
    Status s = ReadLocalCalendar(folder_, r->kinds, stamp_, r->local);
    if (s) s = LoadSyncState(folder_, r->state);
    if (!s) {
        r->report.error = s.error();
        // Answered later, as every sync is.
        client_.list(collection.url,
                     [r](DavResult, std::vector<RemoteEntry>) { r->done(r->report); });
        return;
    }
    for (const SyncEntry& e : r->state.entries)
        if (e.collection == collection.url) r->mine.push_back(e);
    std::string token;
    for (const SyncToken& t : r->state.tokens)
        if (t.collection == collection.url) token = t.token;
    if (!collection.syncCollection) {
        list(r);
        return;
    }
    changes(r, token);
}

void CalendarSync::changes(std::shared_ptr<Run> r, const std::string& token) {
    // What changed since the last sync's token (everything without one):
    // the server's side is the state's resources with those changes.
    client_.syncCollection(
        r->collection.url, token, [this, r, token](DavResult res, DavChanges ch) {
            if (res.ok && ch.tokenRefused) {
                // A token the server forgot: everything again, for a new token.
                r->dropToken = true;
                if (token.empty())
                    list(r);
                else
                    changes(r, "");
                return;
            }
            if (!res.ok) {
                r->report.error = res.error;
                r->done(r->report);
                return;
            }
            std::vector<RemoteEntry> remote;
            std::map<std::string, std::size_t> at;
            if (!token.empty())
                for (const SyncEntry& e : r->mine)
                    if (at.emplace(e.href, remote.size()).second)
                        remote.push_back({e.href, e.etag, "", 0});
            for (const RemoteEntry& c : ch.changed) {
                auto it = at.find(c.href);
                if (it != at.end()) {
                    remote[it->second].etag = c.etag;
                } else {
                    at.emplace(c.href, remote.size());
                    remote.push_back(c);
                }
            }
            for (const std::string& gone : ch.removed)
                std::erase_if(remote, [&](const RemoteEntry& e) { return e.href == gone; });
            r->newToken = ch.token;
            listed(r, std::move(remote));
        });
}

void CalendarSync::list(std::shared_ptr<Run> r) {
    client_.list(r->collection.url, [this, r](DavResult res, std::vector<RemoteEntry> remote) {
        if (!res.ok) {
            r->report.error = res.error;
            r->done(r->report);
            return;
        }
        listed(r, std::move(remote));
    });
}

void CalendarSync::listed(std::shared_ptr<Run> r, std::vector<RemoteEntry> remote) {
    r->remote = std::move(remote);
    r->bodies.resize(r->remote.size());
    std::map<std::string, std::string> known;
    for (const SyncEntry& e : r->mine)
        known[e.href] = e.etag;
    for (std::size_t i = 0; i < r->remote.size(); ++i) {
        auto k = known.find(r->remote[i].href);
        if (k == known.end() || k->second != r->remote[i].etag) r->toFetch.push_back(i);
    }
    fetch(r, 0);
}

void CalendarSync::fetch(std::shared_ptr<Run> r, std::size_t next) {
    if (next == r->toFetch.size()) {
        apply(r);
        return;
    }
    const std::size_t i = r->toFetch[next];
    client_.get(DavClient::Resolve(r->collection.url, r->remote[i].href),
                [this, r, next, i](DavResult res, std::string body, std::string) {
                    if (!res.ok) {
                        r->report.error = res.error;
                        r->done(r->report);
                        return;
                    }
                    const std::vector<std::string> comps = SplitComponents(body);
                    auto entry = std::find_if(comps.begin(), comps.end(), [](const std::string& c) {
                        return isEntryKind(ComponentKind(c));
                    });
                    if (entry == comps.end()) {
                        r->report.error = "the server sent an entry that is no iCalendar (" +
                                          r->remote[i].href + ")";
                        r->done(r->report);
                        return;
                    }
                    r->remote[i].uid = ComponentUid(*entry);
                    r->remote[i].digest = ComponentDigest(*entry);
                    r->bodies[i] = std::move(body);
                    fetch(r, next + 1);
                });
}

void CalendarSync::setLocalWriteHooks(std::function<void()> before, std::function<void()> after) {
    beforeWrite_ = std::move(before);
    afterWrite_ = std::move(after);
}

void CalendarSync::apply(std::shared_ptr<Run> r) {
    if (beforeWrite_) beforeWrite_();
    // Records are positions: an edit made while the server was asked would
    // move them under the plan, so the folder must be as it was read.
    bool same = false;
    if (Status s = SameLocalCalendar(folder_, r->local, same); !s || !same) {
        r->report.error = s ? "the schedule was changed during the sync; the next sync takes the "
                              "change up"
                            : s.error();
        r->done(r->report);
        return;
    }
    r->steps = PlanSync(r->local.entries, r->mine, r->remote);
    r->outcome.resize(r->steps.size());
    for (const LocalEntry& e : r->local.entries)
        r->before.insert(e.digest);

    exchange::ImportPlan plan;
    std::vector<Removal> removals;
    std::vector<std::pair<std::size_t, std::string>> incoming; // step, body
    for (std::size_t n = 0; n < r->steps.size(); ++n) {
        const Step& st = r->steps[n];
        switch (st.action) {
        case Action::PullUpdate:
            removals.push_back({r->local.sources[st.local], r->local.kinds[st.local]});
            incoming.emplace_back(n, r->bodies[st.remote]);
            break;
        case Action::PullDelete:
            removals.push_back({r->local.sources[st.local], r->local.kinds[st.local]});
            ++r->report.deletedHere;
            break;
        case Action::PullCreate: incoming.emplace_back(n, r->bodies[st.remote]); break;
        case Action::Conflict:
            incoming.emplace_back(n, conflictBody(r->bodies[st.remote]));
            ++r->report.conflicts;
            break;
        default: break;
        }
    }
    Status s = RemoveEntries(plan.batch, removals);
    for (const auto& [n, body] : incoming) {
        if (!s) break;
        std::string error;
        if (!exchange::PrepareCalendarImportInto(folder_, body, zone_, plan, error)) {
            s = Status::Fail("the server sent an entry the program cannot read (" + error + ")");
            break;
        }
        const int stored =
            plan.report.events + plan.report.todos + plan.report.notes + plan.report.alreadyStored;
        const Step& st = r->steps[n];
        if (stored == 0) {
            ++r->report.skipped;
            continue;
        }
        if (st.action != Action::Conflict) {
            ++r->report.received;
            r->pulled.push_back({n, r->remote[st.remote].uid, ""});
            for (const std::string& c : SplitComponents(body))
                if (isEntryKind(ComponentKind(c))) r->pulled.back().kind = ComponentKind(c);
        }
    }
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

void CalendarSync::push(std::shared_ptr<Run> r, std::size_t n) {
    while (n < r->steps.size()) {
        const Step st = r->steps[n];
        const std::string collection = r->collection.url;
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
                ifMatch = r->mine[st.state].etag;
                uid = r->mine[st.state].uid;
            } else {
                href = r->remote[st.remote].href;
                ifMatch = r->remote[st.remote].etag;
                uid = r->remote[st.remote].uid.empty() ? uid : r->remote[st.remote].uid;
            }
            // The server keeps its UID for the resource; ours goes in the key.
            std::string comp = r->local.components[st.local];
            const std::string mine = ComponentUid(comp);
            if (mine != uid && !uid.empty()) {
                const std::size_t at = comp.find("UID:" + mine);
                if (at != std::string::npos) comp.replace(at, 4 + mine.size(), "UID:" + uid);
            }
            client_.put(DavClient::Resolve(collection, href), CalendarResource(comp),
                        "text/calendar; charset=utf-8", ifMatch,
                        [this, r, n, st, href, uid, entryFor](DavResult res, std::string etag) {
                            if (res.ok) {
                                r->outcome[n] = entryFor(href, etag, uid);
                                ++r->report.sent;
                            } else if (res.status == 412) {
                                ++r->report.refused;
                                if (st.state >= 0) r->outcome[n] = r->mine[st.state];
                            } else {
                                r->report.error = res.error;
                                if (st.state >= 0) r->outcome[n] = r->mine[st.state];
                                finish(r);
                                return;
                            }
                            push(r, n + 1);
                        });
            return;
        }
        if (st.action == Action::PushDelete) {
            const SyncEntry old = r->mine[st.state];
            client_.remove(DavClient::Resolve(collection, old.href), old.etag,
                           [this, r, n, old](DavResult res) {
                               if (res.ok || res.status == 404) {
                                   ++r->report.deletedThere;
                               } else if (res.status == 412) {
                                   ++r->report.refused;
                                   r->outcome[n] = old;
                               } else {
                                   r->report.error = res.error;
                                   r->outcome[n] = old;
                                   finish(r);
                                   return;
                               }
                               push(r, n + 1);
                           });
            return;
        }
        if (st.action == Action::Adopt) {
            const RemoteEntry& rem = r->remote[st.remote];
            r->outcome[n] =
                entryFor(rem.href, rem.etag,
                         rem.uid.empty() && st.state >= 0 ? r->mine[st.state].uid : rem.uid);
        }
        if (st.action == Action::PullUpdate) r->outcome[n] = r->mine[st.state]; // until matched
        ++n;
    }
    finish(r);
}

void CalendarSync::finish(std::shared_ptr<Run> r) {
    // The new state: the entries nothing happened to, each step's outcome,
    // and the server's resources written here matched to their new records.
    std::vector<SyncEntry> next;
    std::vector<bool> touched(r->mine.size(), false);
    for (const Step& st : r->steps)
        if (st.state >= 0) touched[st.state] = true;
    for (std::size_t s = 0; s < r->mine.size(); ++s)
        if (!touched[s]) next.push_back(r->mine[s]);
    std::vector<bool> replaced(r->steps.size(), false);

    LocalCalendar now;
    if (!r->pulled.empty() && ReadLocalCalendar(folder_, r->kinds, stamp_, now)) {
        std::multiset<std::uint64_t> claimed;
        for (const SyncEntry& e : next)
            claimed.insert(e.digest);
        for (const auto& o : r->outcome)
            if (o) claimed.insert(o->digest);
        std::vector<int> fresh; // records of now that no entry accounts for
        for (std::size_t i = 0; i < now.entries.size(); ++i) {
            auto c = claimed.find(now.entries[i].digest);
            if (c != claimed.end()) {
                claimed.erase(c);
                continue;
            }
            fresh.push_back(static_cast<int>(i));
        }
        std::vector<bool> used(now.entries.size(), false);
        std::vector<const Run::Pulled*> unmatched;
        auto record = [&](const Run::Pulled& p, int i) {
            const Step& st = r->steps[p.step];
            const RemoteEntry& rem = r->remote[st.remote];
            r->outcome[p.step] = SyncEntry{r->collection.url, rem.uid,  now.entries[i].key,
                                           rem.href,          rem.etag, now.entries[i].digest};
            used[i] = true;
            replaced[p.step] = true;
        };
        for (const Run::Pulled& p : r->pulled) {
            auto f = std::find_if(fresh.begin(), fresh.end(),
                                  [&](int i) { return !used[i] && now.entries[i].key == p.uid; });
            if (f != fresh.end())
                record(p, *f);
            else
                unmatched.push_back(&p);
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
            if (ps.size() == rs.size() && r->report.conflicts == 0)
                for (std::size_t k = 0; k < ps.size(); ++k)
                    record(*ps[k], rs[k]);
        }
    }
    for (const auto& o : r->outcome)
        if (o) next.push_back(*o);

    SyncState out;
    const bool replace = r->dropToken || (!r->newToken.empty() && r->report.error.empty());
    for (const SyncToken& t : r->state.tokens)
        if (t.collection != r->collection.url || !replace) out.tokens.push_back(t);
    if (!r->newToken.empty() && r->report.error.empty())
        out.tokens.push_back({r->collection.url, r->newToken});
    for (const SyncEntry& e : r->state.entries)
        if (e.collection != r->collection.url) out.entries.push_back(e);
    out.entries.insert(out.entries.end(), next.begin(), next.end());
    if (Status s = SaveSyncState(folder_, out); !s && r->report.error.empty())
        r->report.error = s.error();
    r->report.ok = r->report.error.empty();
    r->done(r->report);
}

} // namespace kd::sync
