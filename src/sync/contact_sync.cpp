/*
 * Brings the contact file and CardDAV address books into step, one book at a time, through a chain
 * of callbacks that share one Run. run reads the file and the saved state and has the server's
 * side fetched; plan works out the file's new contents in a worker; write stores them; push sends
 * the local changes; finish saves the state. A failure before the pushes ends the run with the
 * state unsaved, one during them still goes through finish. runAll pairs books with address books,
 * and next takes the pairs through run in turn and adds up the reports.
 */
#include "sync/contact_sync.h"

#include "store/contact_store.h"
#include "store/file_batch.h"
#include "sync/collection_fetch.h"
#include "sync/contact_local.h"
#include "sync/sync_local.h"
#include "sync/sync_state.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <set>

namespace kd::sync {

namespace {

// Gives the path alone, percent-encoded. memberPath gives listed hrefs in the same form, so the
// state holds one form of href whether it comes from a listing or from a card created here.
std::string pathOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
}

// The name of an address book without a display name: its last segment.
std::string lastSegment(const std::string& url) {
    // "/books/my%20friends/" gives "my friends". A path of nothing but slashes gives an empty
    // string, which runAll takes as no name.
    QString path = QUrl(QString::fromStdString(url)).path(QUrl::FullyDecoded);
    while (path.endsWith('/'))
        path.chop(1);
    return path.mid(path.lastIndexOf('/') + 1).toStdString();
}

// Answered later, as every sync is.
void later(std::function<void()> f) {
    // The zero timer runs f from the event loop, so done is not called before run or runAll has
    // returned.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(f));
}

// Adds the counts only. ok and error are settled by next, which stops at the first book that
// fails.
void add(SyncReport& to, const SyncReport& r) {
    to.sent += r.sent;
    to.received += r.received;
    to.deletedHere += r.deletedHere;
    to.deletedThere += r.deletedThere;
    to.conflicts += r.conflicts;
    to.refused += r.refused;
    to.skipped += r.skipped;
    to.renamed += r.renamed;
    to.outside += r.outside;
    to.withoutETag += r.withoutETag;
}

} // namespace

// What the stages of one book's sync hand on to each other. The callbacks hold it by shared
// pointer, so it outlives a worker that overruns its time limit. A Step points into local, mine
// and remote by index, so these must keep their order once plan has made the steps.
struct ContactSync::Run {
    DavCollection collection;
    std::string book;
    std::function<void(SyncReport)> done;
    SyncReport report;
    // Kept unchanged for write, which compares it with the file as it is then.
    std::string bytes; // the contact file's records as read first
    std::string work;  // the same with a renamed book's contacts in book
    LocalContacts local;
    // Listed from work, so its record numbers are places in work.
    SyncState state;
    CollectionState known;
    std::vector<SyncEntry> mine;
    std::vector<RemoteEntry> remote;
    std::vector<ServerCard> cards;   // by remote index, once fetched
    std::vector<std::string> bodies; // the same, as the server sent them
    FetchedSide side;
    std::vector<Step> steps;
    std::vector<bool> skip; // a step left undone: the server's card holds no name
    std::vector<SyncSkip> skipped;
    // One slot for each step: the state entry that the step leaves behind. An empty slot adds
    // none, as after a deletion.
    std::vector<std::optional<SyncEntry>> outcome;
    std::string after; // the contact file's records once the server's changes are in
};

// The client is held by reference and the callbacks capture this, so both must live until done has
// been called.
ContactSync::ContactSync(DavClient& client, fs::path folder)
    : client_(client), folder_(std::move(folder)) {}

// File and state are read anew for each book, because the sync of the book before may have changed
// both.
void ContactSync::run(const DavCollection& collection, const std::string& book,
                      std::function<void(SyncReport)> done, const std::string& renamedFrom) {
    auto r = std::make_shared<Run>();
    r->collection = collection;
    r->book = book;
    r->done = std::move(done);
    Status s = ContactStore(ContactFilePathIn(folder_), folder_).ReadAllBytes(r->bytes);
    if (s) s = LoadSyncState(folder_, r->state);
    if (!s) {
        r->report.error = s.error();
        later([r] { r->done(r->report); });
        return;
    }
    r->known = StateOf(r->state, collection.url);
    r->work = r->bytes;
    if (!renamedFrom.empty() && renamedFrom != book) {
        // The address book was renamed on the server: its book here follows,
        // written with the sync's other changes; what the state knew of its
        // contacts is taken over to the new name.
        r->work = WithBookRenamed(r->bytes, renamedFrom, book);
        // The book's name is part of each key, so without this step the state would hold keys that
        // no contact has any more. Both lists come from the same records in the same order, which
        // lets the old and new keys be paired.
        r->known.entries = RenamedEntries(r->known.entries, ListBookContacts(r->bytes, renamedFrom),
                                          ListBookContacts(r->work, book));
        r->report.renamed = 1;
    }
    r->local = ListBookContacts(r->work, book);
    r->mine = r->known.entries;
    // The first function reads a fetched body into cards and fills in the uid and digest that the
    // listing left open. The second runs when the server's side is complete or has failed.
    FetchCollection(
        client_, collection, r->known,
        [r](std::size_t i, const std::string& body, RemoteEntry& entry, std::string& why) {
            // Grown to the index at hand: if the first body has index 5, cards gets six places,
            // five of them still unread.
            if (r->cards.size() <= i) r->cards.resize(i + 1);
            std::string error;
            if (!ReadServerCard(body, r->book, r->cards[i], error)) {
                why = "the server sent a contact that is no vCard (" + entry.href + ": " + error +
                      ")";
                return false;
            }
            entry.uid = r->cards[i].uid;
            // A card without a name matches no record.
            entry.digest = r->cards[i].storable ? r->cards[i].digest : 0;
            return true;
        },
        [this, r](std::string error, FetchedSide side) {
            if (!error.empty()) {
                r->report.error = error;
                r->done(r->report);
                return;
            }
            // Taken out before side itself is moved, since they would go along with it. What
            // remains of side is needed here for the counts and in finish.
            r->remote = std::move(side.remote);
            r->bodies = std::move(side.bodies);
            // Entries that were not fetched need a place too, because plan looks cards up by
            // remote index.
            r->cards.resize(r->remote.size());
            r->side = std::move(side);
            r->report.skipped += static_cast<int>(r->side.stillSkipped.size());
            r->report.outside += r->side.outside;
            r->report.withoutETag += r->side.withoutETag;
            apply(r);
        });
}

void ContactSync::apply(std::shared_ptr<Run> r) {
    // Planned in a worker, written here.
    client_.inWorker(
        "planning the changes here", [r] { plan(r); },
        [this, r](DavResult timely) {
            // The worker may still be writing the run: its report is left alone.
            if (!timely.ok) return r->done({.error = timely.error});
            write(r);
        });
}

// Cuts the records apart, applies the steps that change this side and joins what is left, all in
// memory. With three records, a PullDelete of record 1 and a PullCreate as step 4, after holds
// records 0 and 2 and the new one, and fromAfter is -1, -1, 4.
void ContactSync::plan(const std::shared_ptr<Run>& r) {
    r->steps = PlanSync(r->local.entries, r->mine, r->remote);
    r->outcome.resize(r->steps.size());
    r->skip.assign(r->steps.size(), false);

    const std::size_t count = r->work.size() / ContactRecord::kSize;
    // recs, from and gone run in parallel. What is appended to one must be appended to all three,
    // or the joining loop pairs a record with another's step.
    std::vector<std::string> recs(count);
    std::vector<int> from(count, -1); // the pull step each record comes from
    std::vector<bool> gone(count, false);
    for (std::size_t i = 0; i < count; ++i)
        recs[i] = r->work.substr(i * ContactRecord::kSize, ContactRecord::kSize);
    for (std::size_t n = 0; n < r->steps.size(); ++n) {
        const Step& st = r->steps[n];
        const ServerCard* card = st.remote >= 0 ? &r->cards[st.remote] : nullptr;
        const bool pulls = st.action == Action::PullUpdate || st.action == Action::PullCreate ||
                           st.action == Action::Conflict;
        if (pulls && !card->storable) {
            // Nothing here can hold it: left on the server as it is, and
            // remembered so that it is not fetched again while unchanged. A
            // record whose card it replaced goes, as the calendar's entries
            // do; a conflict keeps both sides as they are.
            ++r->report.skipped;
            r->skip[n] = true;
            if (st.action == Action::Conflict) {
                // The old entry is carried over as it was. A conflict that the state does not know
                // leaves no entry.
                if (st.state >= 0) r->outcome[n] = r->mine[st.state];
                continue;
            }
            r->skipped.push_back(
                {r->collection.url, r->remote[st.remote].href, r->remote[st.remote].etag});
            if (st.action == Action::PullUpdate)
                gone[static_cast<std::size_t>(r->local.records[st.local])] = true;
            continue;
        }
        switch (st.action) {
        case Action::PullUpdate: {
            // st.local counts the contacts of this book, and records turns that into the place in
            // the file: with seven contacts of other books ahead, local contact 0 is record 7.
            const auto at = static_cast<std::size_t>(r->local.records[st.local]);
            recs[at] = card->record.encode();
            from[at] = static_cast<int>(n);
            ++r->report.received;
            break;
        }
        case Action::PullDelete:
            // Only marked, since erasing here would shift the places that local.records holds for
            // later steps.
            gone[static_cast<std::size_t>(r->local.records[st.local])] = true;
            ++r->report.deletedHere;
            break;
        case Action::PullCreate:
            recs.push_back(card->record.encode());
            from.push_back(static_cast<int>(n));
            gone.push_back(false);
            ++r->report.received;
            break;
        case Action::Conflict:
            // The server's version becomes a further record, while the local one stays in place
            // and is sent by push. The -1 keeps the copy from being recorded as this step's
            // outcome, which push sets.
            recs.push_back(ConflictContact(card->record).encode());
            from.push_back(-1);
            gone.push_back(false);
            ++r->report.conflicts;
            break;
        default: break;
        }
    }
    std::string after;
    std::vector<int> fromAfter; // by record of after
    // after and fromAfter grow together, so both use the same record numbers.
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (gone[i]) continue;
        after += recs[i];
        fromAfter.push_back(from[i]);
    }
    // The server's cards now here, recorded by their records' keys.
    const LocalContacts now = ListBookContacts(after, r->book);
    // Keys follow from the finished bytes: a pulled contact whose name occurs once earlier in the
    // book gets a key ending in "-2".
    for (std::size_t e = 0; e < now.entries.size(); ++e) {
        const int n = fromAfter[static_cast<std::size_t>(now.records[e])];
        // Records that no pull brought in, conflict copies among them. For a local contact that is
        // sent, push makes the entry.
        if (n < 0) continue;
        const RemoteEntry& rem = r->remote[r->steps[n].remote];
        // The digest is that of the record as it will lie in the file, and a card without a UID is
        // recorded under its key.
        r->outcome[n] =
            SyncEntry{r->collection.url,  rem.uid.empty() ? now.entries[e].key : rem.uid,
                      now.entries[e].key, rem.href,
                      rem.etag,           now.entries[e].digest};
    }
    r->after = std::move(after);
}

// Comes before the pushes, so if it fails, no card has been changed or deleted on the server.
void ContactSync::write(std::shared_ptr<Run> r) {
    FileBatch batch;
    std::string* bytes = nullptr;
    Status s = batch.load(ContactFilePathIn(folder_), ContactRecord::kSize, bytes,
                          ContactStore::kMaxRecords);
    // Compared with bytes and not with work: a renamed book has its new name only in memory so
    // far, so work would differ even from an untouched file.
    if (s && *bytes != r->bytes)
        s = Status::Fail("the contacts were changed during the sync; sync again");
    if (!s) {
        r->report.error = s.error();
        r->done(r->report);
        return;
    }
    *bytes = r->after;
    // With no changed file in the batch there is nothing to commit, and a sync that only has
    // changes for the server goes straight on to push.
    if (batch.changedFiles() > 0)
        s = batch.commit(ContactStore(ContactFilePathIn(folder_), folder_).scratch());
    if (!s) {
        r->report.error = s.error();
        r->done(r->report); // nothing written: the state stays as it was
        return;
    }
    push(r, 0);
}

// Takes the steps from n on. Steps that need no request are settled in the loop. A step that needs
// one returns, and its callback calls push with n + 1, so one request is under way at a time and
// its outcome is known before the next step begins.
void ContactSync::push(std::shared_ptr<Run> r, std::size_t n) {
    while (n < r->steps.size()) {
        const Step st = r->steps[n];
        const std::string collection = r->collection.url;
        if (r->skip[n]) {
            ++n;
            continue;
        }
        // Key and digest are those listed before anything was sent, so a contact edited while the
        // requests run no longer matches the digest recorded here.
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
            // The local key serves as UID unless the state or the server's card has one.
            std::string href, ifMatch, uid = r->local.entries[st.local].key;
            if (st.action == Action::PushCreate) {
                // ifMatch stays empty, which makes put ask for a resource that does not exist yet,
                // so a card already at that name is not overwritten.
                href = pathOf(DavClient::Resolve(collection, ContactResourceName(uid)));
            } else if (st.action == Action::PushUpdate) {
                // The ETag is that of the last sync: if the card has changed on the server since,
                // the put is refused with 412 and the change there survives.
                href = r->mine[st.state].href;
                ifMatch = r->mine[st.state].etag;
                if (!r->mine[st.state].uid.empty()) uid = r->mine[st.state].uid;
            } else {
                // The local contact replaces the server's card, but only while that is still the
                // version listed, the one plan has put into the file as a conflict copy.
                href = r->remote[st.remote].href;
                ifMatch = r->remote[st.remote].etag;
                if (!r->remote[st.remote].uid.empty()) uid = r->remote[st.remote].uid;
            }
            // Runs once the server's text of the card is at hand. Without a text the card is
            // written from the record alone.
            auto send = [this, r, n, st, href, ifMatch, uid, entryFor,
                         collection](const std::string& server) {
                // The server's card keeps what the record does not map.
                const ContactRecord& mine = r->local.contacts[st.local];
                const std::string card = server.empty()
                                             ? ContactCard(mine, uid)
                                             : PatchServerCard(server, mine, r->book, uid);
                client_.put(DavClient::Resolve(collection, href), card, "text/vcard; charset=utf-8",
                            ifMatch,
                            [this, r, n, st, href, uid, entryFor](DavResult res, std::string etag) {
                                const WriteAnswer a = CountWriteAnswer(res, false, r->report);
                                // When the write did not succeed, the old entry stays with its old
                                // digest, so the local change still shows at the next sync. A
                                // refused new contact has no entry to keep.
                                if (a == WriteAnswer::Written)
                                    r->outcome[n] = entryFor(href, etag, uid);
                                else if (st.state >= 0)
                                    r->outcome[n] = r->mine[st.state];
                                if (a == WriteAnswer::Stop) return finish(r);
                                push(r, n + 1);
                            });
            };
            WithServerVersion(client_, DavClient::Resolve(collection, href), st, r->bodies, send,
                              [this, r, n, st](const std::string& error) {
                                  r->report.error = error;
                                  if (st.state >= 0) r->outcome[n] = r->mine[st.state];
                                  finish(r);
                              });
            return;
        }
        if (st.action == Action::PushDelete) {
            // The deletion is tied to the ETag last seen. Once it is done the outcome stays empty
            // and the entry disappears; otherwise the old entry goes back into the state.
            const SyncEntry old = r->mine[st.state];
            client_.remove(DavClient::Resolve(collection, old.href), old.etag,
                           [this, r, n, old](DavResult res) {
                               const WriteAnswer a = CountWriteAnswer(res, true, r->report);
                               if (a != WriteAnswer::Written) r->outcome[n] = old;
                               if (a == WriteAnswer::Stop) return finish(r);
                               push(r, n + 1);
                           });
            return;
        }
        if (st.action == Action::Adopt) {
            // Nothing is sent: the step only records the server's href and ETag beside the local
            // key and digest. The UID is the card's own, else the one in the state, else the local
            // key.
            const RemoteEntry& rem = r->remote[st.remote];
            std::string uid = rem.uid;
            if (uid.empty()) uid = st.state >= 0 ? r->mine[st.state].uid : "";
            if (uid.empty()) uid = r->local.entries[st.local].key;
            r->outcome[n] = entryFor(rem.href, rem.etag, uid);
        }
        // Pull steps come straight here, as plan has already dealt with them.
        ++n;
    }
    finish(r);
}

// Also reached when a push stops the run, so that the steps completed before it are recorded and
// not repeated.
void ContactSync::finish(std::shared_ptr<Run> r) {
    std::vector<SyncEntry> next = Untouched(r->mine, r->steps);
    for (const auto& o : r->outcome)
        if (o) next.push_back(*o);

    CollectionState part =
        r->side.after(r->known, std::move(next), std::move(r->skipped), r->report.error.empty());
    part.book = DisplayNameOf(r->book); // the address book syncs with this book from now on
    auto save = [this, r](const CollectionState& covered) {
        // A failure to save is reported only if there is no earlier error, which would be the
        // cause worth showing.
        if (Status s = SaveCollectionState(folder_, r->state, r->known, r->collection.url, covered);
            !s && r->report.error.empty())
            r->report.error = s.error();
        // The one place where a book's report becomes ok; the exits before it hand over an error
        // instead.
        r->report.ok = r->report.error.empty();
        r->done(r->report);
    };
    // The run's own writes have altered the collection since it was listed, so part passes through
    // CoverOwnWrites before it is saved. After an error, or with nothing written, it is saved
    // directly.
    if (r->report.error.empty() && r->report.sent + r->report.deletedThere > 0)
        return CoverOwnWrites(client_, r->collection, part, save);
    save(part);
}

struct ContactSync::All {
    struct Book {
        DavCollection collection;
        std::string name, renamedFrom;
    };
    std::vector<Book> books;       // to sync, in order
    std::vector<std::string> make; // books the server lacks
    std::string home;
    std::size_t at = 0;
    SyncReport total;
    std::function<void(SyncReport)> done;
};

// Matches in an order that matters: first the address books bound by the state, then the others by
// name, and last the local books still left, which get a new address book. named collects the
// names taken, so no two address books sync with one book.
void ContactSync::runAll(const std::vector<DavCollection>& found, const std::string& home,
                         std::function<void(SyncReport)> done) {
    auto a = std::make_shared<All>();
    a->home = home;
    a->done = std::move(done);
    std::string bytes;
    SyncState state;
    Status s = ContactStore(ContactFilePathIn(folder_), folder_).ReadAllBytes(bytes);
    if (s) s = LoadSyncState(folder_, state);
    if (!s) {
        a->total.error = s.error();
        later([a] { a->done(a->total); });
        return;
    }
    std::vector<DavCollection> books;
    for (const DavCollection& c : found)
        if (c.addressBook) books.push_back(c);
    // Sorted so that the result does not hang on the order of the server's answer: of two unbound
    // address books with one name, the one with the smaller URL gets the book.
    std::sort(books.begin(), books.end(),
              [](const DavCollection& x, const DavCollection& y) { return x.url < y.url; });
    std::set<std::string> local; // books here with contacts
    // A book whose contacts all lack a name counts as empty here, and no address book is made for
    // it.
    for (const std::string& name : BookNamesOf(bytes))
        if (!ListBookContacts(bytes, name).entries.empty()) local.insert(name);
    // Passing both names through BookNameOf cuts them to the file's field, so a long display name
    // compares equal to its shortened form here.
    auto shownName = [](const DavCollection& c) {
        return BookNameOf(c.name.empty() ? lastSegment(c.url) : c.name);
    };
    // An address book is known by its URL: one synced before keeps its book,
    // and a new name on the server renames the book here too, unless that
    // name is another book's already (then the book keeps its name).
    std::set<std::string> named;
    for (const DavCollection& c : books) {
        const std::string bound = BookNameOf(StateOf(state, c.url).book);
        // A second address book bound to the same book is passed over here, and again in the loop
        // by name, which leaves out whatever has a binding.
        if (bound.empty() || named.count(bound)) continue;
        const std::string shown = shownName(c);
        // Bound to "Work" and now shown as "Office", the entry becomes Office with renamedFrom
        // Work. If Office has contacts here, or another address book is bound to it, the book
        // stays Work.
        const bool rename = !shown.empty() && shown != bound && !named.count(shown) &&
                            !local.count(shown) &&
                            std::none_of(books.begin(), books.end(), [&](const DavCollection& o) {
                                return BookNameOf(StateOf(state, o.url).book) == shown;
                            });
        const std::string name = rename ? shown : bound;
        named.insert(name);
        named.insert(bound); // its contacts go with it: no address book for the old name
        a->books.push_back({c, name, rename ? bound : ""});
    }
    // The others by name; a second address book of one name is left alone.
    for (const DavCollection& c : books) {
        const std::string name = shownName(c);
        // The insert must stand last, so that only an unbound address book with a name can claim
        // one.
        if (!BookNameOf(StateOf(state, c.url).book).empty() || name.empty() ||
            !named.insert(name).second)
            continue;
        a->books.push_back({c, name, ""});
    }
    for (const std::string& name : local)
        if (!named.count(name)) a->make.push_back(name);
    // Checked before the first book is synced, so this error leaves both sides untouched.
    if (!a->make.empty() && home.empty()) {
        a->total.error = "the server offers no place for address books";
        later([a] { a->done(a->total); });
        return;
    }
    next(a);
}

// Does one thing for each call and comes back through its callback. All missing address books are
// made first, and then the books are synced, the new ones included.
void ContactSync::next(std::shared_ptr<All> a) {
    if (!a->make.empty()) {
        const std::string name = a->make.front();
        a->make.erase(a->make.begin());
        std::string segment = ResourceName(name);
        // Drops the last four characters of the resource name, so 12 characters become 8 and a
        // slash. The slash matters: without it, resolving a card's name against this URL would
        // replace the segment instead of adding to it.
        segment = segment.substr(0, segment.size() - 4) + "/";
        DavCollection made;
        made.url = DavClient::Resolve(a->home, segment);
        made.name = DisplayNameOf(name);
        made.addressBook = true;
        client_.makeCollection(made.url, false, made.name, [this, a, made, name](DavResult res) {
            if (!res.ok) {
                a->total.error = "the address book " + made.name + " was not made: " + res.error;
                a->done(a->total);
                return;
            }
            a->books.push_back({made, name, ""});
            next(a);
        });
        return;
    }
    if (a->at == a->books.size()) {
        a->total.ok = true;
        a->done(a->total);
        return;
    }
    // The reference stays valid during the call, since books grows only while make still has
    // names.
    const All::Book& b = a->books[a->at++];
    run(
        b.collection, b.name,
        [this, a](SyncReport r) {
            // The counts of a failed book are added too, as part of its work may be done. Books
            // synced before it keep their saved state.
            add(a->total, r);
            if (!r.ok) {
                a->total.error = r.error;
                a->done(a->total);
                return;
            }
            next(a);
        },
        b.renamedFrom);
}

} // namespace kd::sync
