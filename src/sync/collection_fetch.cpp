/*
 * Brings in the server's side of one collection and settles which sync token the state keeps
 * afterwards. FetchCollection puts what it needs in one shared Fetch that the callbacks pass
 * along: changes or list gathers the members, listed picks those to read, and fetch reads and
 * checks them one after another before done gets the result. An error on the way ends the chain
 * through fail. After the caller's own writes, CoverOwnWrites may move the token past them.
 */
#include "sync/collection_fetch.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>
#include <memory>

namespace kd::sync {

namespace {

// Kept alive by the callbacks that hold it. client is a plain pointer, so the DavClient has to
// outlive the run.
struct Fetch {
    DavClient* client;
    DavCollection collection;
    CollectionState known;
    CheckFetched check;
    std::function<void(std::string, FetchedSide)> done;
    FetchedSide side;
    // Indexes into side.remote, not into the list the server sent, which also holds the skipped
    // ones.
    std::vector<std::size_t> toFetch;
    // The client's counters are not reset here, so their values at the start are taken off at the
    // end: 3 before and 5 after give 2.
    int outsideBefore = 0, withoutETagBefore = 0;
};

// Hands over an empty side, so a fetch that broke off halfway passes on nothing of what it had
// read.
void fail(const std::shared_ptr<Fetch>& f, const std::string& error) {
    f->done(error, {});
}

void fetch(std::shared_ptr<Fetch> f, std::size_t next) {
    if (next == f->toFetch.size()) {
        f->side.outside = f->client->foreignHrefs() - f->outsideBefore;
        f->side.withoutETag = f->client->withoutETag() - f->withoutETagBefore;
        f->done({}, std::move(f->side));
        return;
    }
    const std::size_t i = f->toFetch[next];
    f->client->get(
        DavClient::Resolve(f->collection.url, f->side.remote[i].href),
        [f, next, i](DavResult res, std::string body, std::string) {
            if (!res.ok) return fail(f, res.error);
            struct Checked {
                std::string body, why;
                RemoteEntry entry;
                bool ok = false;
            };
            // The worker fills this copy instead of side, which is updated in the callback once
            // the check has passed.
            auto c = std::make_shared<Checked>();
            c->body = std::move(body);
            c->entry = f->side.remote[i];
            f->client->inWorker(
                "checking what the server sent",
                [c, i, check = f->check] { c->ok = check(i, c->body, c->entry, c->why); },
                [f, next, i, c](DavResult timely) {
                    if (!timely.ok) return fail(f, timely.error);
                    if (!c->ok) return fail(f, c->why);
                    f->side.remote[i] = std::move(c->entry);
                    f->side.bodies[i] = std::move(c->body);
                    fetch(f, next + 1);
                });
        });
}

// Every resource of the collection now: those whose ETag the state does not
// hold are fetched; remembered ones still unchanged are left out.
void listed(std::shared_ptr<Fetch> f, std::vector<RemoteEntry> remote) {
    std::map<std::string, std::string> entries, skipped;
    for (const SyncEntry& e : f->known.entries)
        entries[e.href] = e.etag;
    for (const SyncSkip& k : f->known.skipped)
        skipped[k.href] = k.etag;
    for (RemoteEntry& r : remote) {
        auto e = entries.find(r.href);
        if (e == entries.end()) {
            auto k = skipped.find(r.href);
            if (k != skipped.end() && k->second == r.etag) {
                f->side.stillSkipped.push_back({f->collection.url, r.href, r.etag});
                continue;
            }
        }
        // The index is the size before the push. With a unchanged, b changed and c new, remote
        // becomes a, b, c and toFetch 1, 2.
        if (e == entries.end() || e->second != r.etag) f->toFetch.push_back(f->side.remote.size());
        f->side.remote.push_back(std::move(r));
    }
    f->side.bodies.resize(f->side.remote.size());
    fetch(f, 0);
}

void list(std::shared_ptr<Fetch> f) {
    f->client->list(f->collection.url, [f](DavResult res, std::vector<RemoteEntry> remote) {
        if (!res.ok) return fail(f, res.error);
        listed(f, std::move(remote));
    });
}

// What changed since token ("" for everything): the server's side is what
// the state knows with those changes.
void changes(std::shared_ptr<Fetch> f, const std::string& token) {
    f->client->syncCollection(f->collection.url, token, [f, token](DavResult res, DavChanges ch) {
        if (res.ok && ch.tokenRefused) {
            // A token the server forgot: everything again, for a new token.
            f->side.dropToken = true;
            // A refusal even without a token falls back to the plain listing; asking again would
            // repeat the same request without end.
            if (token.empty())
                list(f);
            else
                changes(f, "");
            return;
        }
        // Tried again just once, since the second request has an empty token and a failure then
        // ends in fail.
        if (!res.ok && res.status != 0 && !token.empty()) {
            // Some servers fail on a token they do not know (Xandikos: 500)
            // instead of refusing it: everything again.
            f->side.dropToken = true;
            changes(f, "");
            return;
        }
        if (!res.ok) return fail(f, res.error);
        std::vector<RemoteEntry> remote;
        std::map<std::string, std::size_t> at;
        auto add = [&](const std::string& href, const std::string& etag) {
            if (at.emplace(href, remote.size()).second) remote.push_back({href, etag, "", 0});
        };
        // With a token the answer holds differences alone, so they are laid over what the state
        // knows. Known a and b at ETag 1, b changed to 2 and a removed leave b at 2, which listed
        // then fetches.
        if (!token.empty()) {
            for (const SyncEntry& e : f->known.entries)
                add(e.href, e.etag);
            for (const SyncSkip& k : f->known.skipped)
                add(k.href, k.etag);
        }
        for (const RemoteEntry& c : ch.changed) {
            auto it = at.find(c.href);
            if (it != at.end())
                remote[it->second].etag = c.etag;
            else
                add(c.href, c.etag);
        }
        // Comes last, because erasing shifts the indexes held in at.
        for (const std::string& gone : ch.removed)
            std::erase_if(remote, [&](const RemoteEntry& e) { return e.href == gone; });
        // Set before listed, which may reach done at once when nothing needs fetching.
        f->side.newToken = ch.token;
        listed(f, std::move(remote));
    });
}

} // namespace

CollectionState FetchedSide::after(const CollectionState& before, std::vector<SyncEntry> entries,
                                   std::vector<SyncSkip> skipped, bool syncOk) const {
    CollectionState part;
    part.entries = std::move(entries);
    part.skipped = std::move(skipped);
    part.skipped.insert(part.skipped.end(), stillSkipped.begin(), stillSkipped.end());
    // A failed sync does not take the new token, so the next one asks from the old token again, or
    // for everything if that was refused.
    part.token = syncOk && !newToken.empty() ? newToken : dropToken ? "" : before.token;
    part.book = before.book;
    return part;
}

void CoverOwnWrites(DavClient& client, const DavCollection& collection, CollectionState part,
                    std::function<void(CollectionState)> done) {
    if (!collection.syncCollection || part.token.empty()) {
        // Goes through the event loop, so that done does not run before this function has
        // returned.
        QTimer::singleShot(0, QCoreApplication::instance(), [part, done] { done(part); });
        return;
    }
    const std::string token = part.token;
    client.syncCollection(
        collection.url, token, [part, done](DavResult res, DavChanges ch) mutable {
            if (!res.ok || ch.tokenRefused || ch.token.empty()) return done(part);
            std::map<std::string, std::string> known;
            for (const SyncEntry& e : part.entries)
                known[e.href] = e.etag;
            for (const SyncSkip& k : part.skipped)
                known[k.href] = k.etag;
            bool ours = true;
            for (const RemoteEntry& c : ch.changed) {
                auto it = known.find(c.href);
                // An empty ETag proves nothing, so it counts as a foreign change. A part holding a
                // at 5 accepts a at 5, but not a at 6 or an unknown b.
                ours = ours && it != known.end() && !c.etag.empty() && it->second == c.etag;
            }
            for (const std::string& gone : ch.removed)
                ours = ours && !known.count(gone);
            if (ours) part.token = ch.token;
            done(part);
        });
}

void FetchCollection(DavClient& client, const DavCollection& collection,
                     const CollectionState& known, CheckFetched check,
                     std::function<void(std::string, FetchedSide)> done) {
    auto f = std::make_shared<Fetch>();
    f->client = &client;
    f->collection = collection;
    f->known = known;
    f->check = std::move(check);
    f->done = std::move(done);
    f->outsideBefore = client.foreignHrefs();
    f->withoutETagBefore = client.withoutETag();
    if (collection.syncCollection)
        changes(f, known.token);
    else
        list(f);
}

void WithServerVersion(DavClient& client, const std::string& url, const Step& step,
                       const std::vector<std::string>& bodies,
                       std::function<void(const std::string& server)> use,
                       std::function<void(const std::string& error)> failed) {
    if (step.action == Action::PushCreate) {
        // This branch and the next call use before returning; the last one calls use or failed
        // from the client's callback.
        use("");
    } else if (step.action == Action::Conflict) {
        use(bodies[step.remote]);
    } else {
        client.get(url, [use = std::move(use),
                         failed = std::move(failed)](DavResult res, std::string body, std::string) {
            // A 404 means the resource has gone, which is an answer too: use gets an empty string.
            if (!res.ok && res.status != 404) return failed(res.error);
            use(res.ok ? body : std::string());
        });
    }
}

} // namespace kd::sync
