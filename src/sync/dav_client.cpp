/*
 * Speaks WebDAV, CalDAV and CardDAV over an HttpTransport and reports through callbacks. Each HTTP
 * call passes request, which checks address and deadline, adds the credentials and follows
 * redirects. Multistatus answers go on to readMultistatus, which parses them in a worker; a digest
 * function there collects what is wanted into an object of its own, and the client's counters
 * change only in the callback afterwards. discover goes from principal to homes to collections,
 * list and syncCollection find a collection's members, and get, put and remove handle single
 * resources. The client must live until its callbacks have run.
 */
#include "sync/dav_client.h"

#include "platform/worker.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <set>

namespace kd::sync {

namespace {

// Properties and elements are looked up by the namespace in braces followed by the local name, so
// the prefixes a server chooses do not matter.
constexpr const char* kCalDav = "{urn:ietf:params:xml:ns:caldav}";
constexpr const char* kCardDav = "{urn:ietf:params:xml:ns:carddav}";
// A request that has already followed this many redirects ends with an error, which breaks a loop
// between two addresses.
constexpr int kMaxRedirects = 5;
// Shared by request and inWorker, so running out of time reads the same whether it happens before
// a request or during local work.
constexpr const char* kTooLong = "the sync took too long; the next sync goes on from here";

const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// props goes in as it is, so it must be well-formed XML and use the prefixes declared here: d, c,
// card and cs.
std::string propfindBody(const std::string& props) {
    return std::string(kXmlHead) +
           "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
           "xmlns:card=\"urn:ietf:params:xml:ns:carddav\" "
           "xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>" +
           props + "</d:prop></d:propfind>";
}

// Covers element text and attributes in double quotes, the two places where values are inserted
// here, so an apostrophe can stay. Working byte by byte does not harm UTF-8, whose multi-byte
// characters contain no ASCII bytes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Status 0 stands for no HTTP answer at all, and the transport's own message is then preferred.
// Otherwise only the listed codes count as success: where 207 is expected, a plain 200 fails with
// "the server answered 200".
DavResult answerResult(const HttpResponse& r, std::initializer_list<int> good) {
    if (r.status == 0)
        return {false, 0, r.error.empty() ? "the server cannot be reached" : r.error};
    for (int g : good)
        if (r.status == g) return {true, r.status, {}};
    return {false, r.status, DescribeStatus(r.status)};
}

// The same resource whatever the trailing slash of a collection.
std::string sameKey(std::string url) {
    // "/a/b//" and "/a/b" both give "/a/b", while a lone "/" stays. The result is for comparing
    // only, since resolving needs the trailing slash.
    while (url.size() > 1 && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

// The words end up in reports to the user. 507 has its own text and is caught before the general
// branch, where 503 gives "the server has a problem (503)".
std::string DescribeStatus(int status) {
    switch (status) {
    case 401: return "the server refused the user name or password";
    case 403: return "the server does not allow this";
    case 404: return "the server has no such address";
    case 412: return "the item was changed on the server meanwhile";
    case 507: return "the server is out of space";
    }
    if (status >= 500) return "the server has a problem (" + std::to_string(status) + ")";
    return "the server answered " + std::to_string(status);
}

DavClient::DavClient(HttpTransport& transport, std::string user, std::string password)
    : transport_(transport) {
    // Without a user name no Authorization header is sent at all. Otherwise user and password are
    // joined by a colon and encoded in base64, as HTTP Basic authentication asks.
    if (!user.empty())
        authorization_ =
            "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
}

// Scheme, host and port must all agree, so http and https on one host are two origins. An address
// that does not parse matches nothing, not even itself.
bool DavClient::SameOrigin(const std::string& a, const std::string& b) {
    const QUrl x(QString::fromStdString(a)), y(QString::fromStdString(b));
    const auto port = [](const QUrl& u) {
        // An address without a port counts as having its scheme's usual one, so https with port
        // 443 written out equals https without it.
        return u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return x.isValid() && y.isValid() && x.scheme() == y.scheme() &&
           x.host().compare(y.host(), Qt::CaseInsensitive) == 0 && port(x) == port(y);
}

// Compares decoded paths, so that different percent-encodings of one path agree and an encoded dot
// segment is recognised. Members further down than one level count as inside too.
bool DavClient::IsInside(const std::string& collectionUrl, const std::string& url) {
    if (!SameOrigin(collectionUrl, url)) return false;
    QString base = QUrl(QString::fromStdString(collectionUrl)).path(QUrl::FullyDecoded);
    // Without the closing slash, "/dav/book2/x" would pass as a member of "/dav/book".
    if (!base.endsWith(QChar('/'))) base += QChar('/');
    const QString path = QUrl(QString::fromStdString(url)).path(QUrl::FullyDecoded);
    // A path as long as the base is the collection itself, which is not its own member.
    if (!path.startsWith(base) || path.size() == base.size()) return false;
    const QStringList segments = path.mid(base.size()).split(QChar('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString& s) {
        return s == QLatin1String(".") || s == QLatin1String("..");
    });
}

// Gives the path alone, without scheme and host: IsInside has established that they are the
// collection's own, and callers resolve the path against the collection again. No value means an
// address elsewhere, which callers count and leave out.
std::optional<std::string> DavClient::memberPath(const std::string& from, const std::string& href) {
    const std::string url = Resolve(from, href);
    if (!IsInside(from, url)) return std::nullopt;
    return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
}

// Follows the usual rules for relative references: "x.vcf" against "/dav/home/" gives
// "/dav/home/x.vcf", but against "/dav/home" it gives "/dav/x.vcf". An href that starts with a
// slash replaces the whole path, and a complete URL replaces everything, so the result may lie on
// another server.
std::string DavClient::Resolve(const std::string& base, const std::string& href) {
    return QUrl(QString::fromStdString(base))
        .resolved(QUrl(QString::fromStdString(href)))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

// The gate for all traffic. An address that is not allowed, another origin or a passed deadline
// gives status 0 with the reason, so callers handle a refusal just like a server that cannot be
// reached.
void DavClient::request(HttpRequest req, std::function<void(HttpResponse)> done, int redirects) {
    std::string why;
    // When discover has not set the origin, the first address requested becomes the one all later
    // requests are held to.
    if (origin_.empty()) origin_ = req.url;
    const bool allowed = IsAllowedUrl(req.url, why);
    // Neither the credentials nor anything else go to a server the setup
    // does not name, whichever of its answers named it.
    if (allowed && !SameOrigin(origin_, req.url))
        why = "the server named an address on another server (" +
              QUrl(QString::fromStdString(req.url)).host().toStdString() +
              "); nothing was sent there";
    else if (allowed && std::chrono::steady_clock::now() > deadline_)
        why = kTooLong;
    if (!why.empty()) {
        // The empty request only serves to bring the refusal back through the transport's
        // callback, the way a real answer comes. What the transport says to it is ignored.
        transport_.send({"", "", {}, {}}, [done, why](HttpResponse) { done({0, why, {}, {}}); });
        return;
    }
    if (!authorization_.empty()) req.headers.emplace_back("Authorization", authorization_);
    // The request itself is moved into the transport, so a copy is needed to send it again after a
    // redirect.
    HttpRequest copy = req;
    transport_.send(std::move(req), [this, copy, done, redirects](HttpResponse r) mutable {
        const bool redirect =
            r.status == 301 || r.status == 302 || r.status == 307 || r.status == 308;
        // Only the two reading methods are repeated at a new address. For PUT, DELETE, REPORT and
        // the others the redirect status goes back to the caller, where answerResult makes it a
        // failure.
        if (!redirect || (copy.method != "PROPFIND" && copy.method != "GET")) {
            done(std::move(r));
            return;
        }
        if (redirects >= kMaxRedirects) {
            done({0, "the server redirects too often", {}, {}});
            return;
        }
        // Location may be relative, so it is resolved against the address that sent it and not
        // against the first one.
        const std::string to = Resolve(copy.url, r.header("Location"));
        // The credentials go to the same server only.
        if (!SameOrigin(to, copy.url)) {
            done({0, "the server redirects to another server: " + to, {}, {}});
            return;
        }
        copy.url = to;
        // request adds the header itself, so a copy that kept it would carry it twice after one
        // redirect.
        std::erase_if(copy.headers, [](const auto& h) { return h.first == "Authorization"; });
        // Going through request again applies the address, origin and deadline checks to each hop.
        request(std::move(copy), done, redirects + 1);
    });
}

// Runs work off the calling thread for at most stepLimit_, or less when the deadline is nearer.
// With a step limit of 30 seconds and 12 left, work gets 12 and a timeout says the sync took too
// long; with 90 left it gets 30 and the message names the step.
void DavClient::inWorker(const std::string& what, std::function<void()> work,
                         std::function<void(DavResult)> then) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline_ - steady_clock::now());
    const bool late = left < stepLimit_;
    // A deadline already passed makes left negative, which is raised to zero.
    const milliseconds limit = std::clamp(left, milliseconds(0), stepLimit_);
    const long long ms = limit.count();
    const std::string timeout = late ? std::string(kTooLong)
                                     : what + " took longer than " +
                                           (ms % 1000 ? std::to_string(ms) + " milliseconds"
                                                      : std::to_string(ms / 1000) + " seconds");
    RunInWorker(what, limit, std::move(work), [then, timeout](bool inTime) {
        then(inTime ? DavResult{true, 0, {}} : DavResult{false, 0, timeout});
    });
}

// Parses a 207 answer in a worker and, if that succeeds, runs digest there as well. digest must
// touch only what it has captured for itself, because the client stays in use meanwhile.
void DavClient::readMultistatus(HttpResponse r, std::function<void(const Multistatus&)> digest,
                                std::function<void(DavResult, Multistatus)> then) {
    struct Read {
        DavResult res;
        Multistatus ms;
        std::string body;
    };
    // Held by both functions below, so a worker that overruns its limit still writes into memory
    // that exists.
    auto read = std::make_shared<Read>();
    read->res = answerResult(r, {207});
    // Other statuses skip the worker, and then is called at once with an empty Multistatus, so
    // callers may loop over the responses without looking at the result first.
    if (!read->res.ok) return then(read->res, {});
    read->body = std::move(r.body);
    inWorker(
        "reading the server's answer",
        [read, digest] {
            if (!ParseMultistatus(read->body, read->ms, read->res.error)) {
                read->res.ok = false;
                read->res.error = "the server's answer cannot be read: " + read->res.error;
            } else if (digest) {
                digest(read->ms);
            }
            // Frees the raw text as soon as it is parsed, since a large listing would otherwise be
            // held twice.
            read->body = {};
        },
        [read, then](DavResult timely) {
            // After a timeout the worker may still be writing to read, so only the timeout's own
            // result is passed on.
            if (!timely.ok) return then(timely, {});
            then(read->res, std::move(read->ms));
        });
}

// Depth 0 asks about the address itself, 1 also about its direct members. done gets the URL back
// as it was passed in, to resolve the answer's hrefs against.
void DavClient::propfind(const std::string& url, int depth, const std::string& body,
                         std::function<void(DavResult, Multistatus, std::string)> done,
                         std::function<void(const Multistatus&)> digest) {
    HttpRequest req{
        "PROPFIND",
        url,
        {{"Depth", std::to_string(depth)}, {"Content-Type", "application/xml; charset=utf-8"}},
        body};
    request(std::move(req), [this, done, url, digest](HttpResponse r) {
        readMultistatus(std::move(r), digest, [done, url](DavResult res, Multistatus ms) {
            done(res, std::move(ms), url);
        });
    });
}

// Carried by shared pointer through the three stages. homes is filled by findHomes, then listHomes
// works through it with nextHome and gathers the collections in found.
struct DavClient::Discovery {
    std::string server, principal;
    std::vector<std::string> homes;
    std::size_t nextHome = 0;
    std::vector<DavCollection> found;
    std::function<void(DavResult, std::vector<DavCollection>)> done;
};

void DavClient::discover(const std::string& serverUrl,
                         std::function<void(DavResult, std::vector<DavCollection>)> done) {
    auto d = std::make_shared<Discovery>();
    d->server = serverUrl;
    // From here on request refuses any other origin, so a principal or home on another server is
    // reported and not contacted.
    origin_ = serverUrl;
    d->done = std::move(done);
    // The leading slash puts the well-known paths at the root of the server, whatever path the
    // given address has. That address itself is tried last.
    findPrincipal(d, {Resolve(serverUrl, "/.well-known/caldav"),
                      Resolve(serverUrl, "/.well-known/carddav"), serverUrl});
}

// Tries one address for each call until an answer names a principal. tries must not be empty;
// discover passes three, and the call below is made only while some are left.
void DavClient::findPrincipal(std::shared_ptr<Discovery> d, std::vector<std::string> tries) {
    const std::string url = tries.front();
    tries.erase(tries.begin());
    propfind(url, 0, propfindBody("<d:current-user-principal/>"),
             [this, d, tries](DavResult res, Multistatus ms, std::string from) {
                 // A failed request arrives with no responses, so the loop then falls through to
                 // the next try.
                 for (const DavResponse& r : ms.responses) {
                     auto p = r.props.find(std::string(kDav) + "current-user-principal");
                     if (p != r.props.end() && !p->second.hrefs.empty()) {
                         d->principal = Resolve(from, p->second.hrefs.front());
                         findHomes(d);
                         return;
                     }
                 }
                 // 401 is the answer to every address: no use trying more.
                 if (tries.empty() || res.status == 401) {
                     // An answer that was fine but named nobody must not be passed on as success
                     // with no collections. Of several failed tries, only the last one's reason is
                     // reported.
                     if (res.ok) res = {false, 207, "the server names no user principal"};
                     d->done(res, {});
                     return;
                 }
                 findPrincipal(d, tries);
             });
}

void DavClient::findHomes(std::shared_ptr<Discovery> d) {
    propfind(d->principal, 0, propfindBody("<c:calendar-home-set/><card:addressbook-home-set/>"),
             [this, d](DavResult res, Multistatus ms, std::string from) {
                 if (!res.ok) {
                     d->done(res, {});
                     return;
                 }
                 // A server may name one home for both kinds. "/dav/u" and "/dav/u/" are then
                 // listed once in homes, but each still goes into the list of its own kind.
                 std::set<std::string> seen;
                 // Cleared so that a second discover does not add to the homes of the first.
                 addressBookHomes_.clear();
                 calendarHomes_.clear();
                 for (const DavResponse& r : ms.responses)
                     for (const char* name : {"calendar-home-set", "addressbook-home-set"}) {
                         // The first letter tells the two properties apart, here for the namespace
                         // and below for the list the home belongs to.
                         const std::string key =
                             std::string(name[0] == 'c' ? kCalDav : kCardDav) + name;
                         auto p = r.props.find(key);
                         if (p == r.props.end()) continue;
                         for (const std::string& h : p->second.hrefs) {
                             const std::string url = Resolve(from, h);
                             (name[0] == 'a' ? addressBookHomes_ : calendarHomes_).push_back(url);
                             if (seen.insert(sameKey(url)).second) d->homes.push_back(url);
                         }
                     }
                 if (d->homes.empty()) {
                     d->done({false, 207, "the server names no calendars or address books"}, {});
                     return;
                 }
                 listHomes(d);
             });
}

// Asks one home for each call and comes back from its callback until all are done. An error at one
// home ends the discovery, and the collections found so far are not handed over.
void DavClient::listHomes(std::shared_ptr<Discovery> d) {
    if (d->nextHome == d->homes.size()) {
        d->done({true, 207, {}}, std::move(d->found));
        return;
    }
    const std::string home = d->homes[d->nextHome++];
    struct Found {
        std::vector<DavCollection> found;
        int outside = 0;
    };
    // Filled in the worker and read in the callback after it, so neither d nor the client is
    // touched from the worker.
    auto got = std::make_shared<Found>();
    propfind(
        home, 1,
        propfindBody("<d:resourcetype/><d:displayname/><d:supported-report-set/>"
                     "<c:supported-calendar-component-set/>"),
        [this, d, got](DavResult res, Multistatus, std::string) {
            if (!res.ok) {
                d->done(res, {});
                return;
            }
            foreignHrefs_ += got->outside;
            for (DavCollection& c : got->found)
                d->found.push_back(std::move(c));
            listHomes(d);
        },
        [got, from = home](const Multistatus& ms) {
            for (const DavResponse& r : ms.responses) {
                auto type = r.props.find(std::string(kDav) + "resourcetype");
                if (type == r.props.end()) continue;
                DavCollection c;
                c.url = Resolve(from, r.href);
                // Checked here so that a collection on another server is counted and left out,
                // where a request to it would only fail later.
                if (!SameOrigin(from, c.url)) {
                    ++got->outside;
                    continue;
                }
                c.calendar = has(type->second.elements, std::string(kCalDav) + "calendar");
                c.addressBook = has(type->second.elements, std::string(kCardDav) + "addressbook");
                // Plain folders, often the home itself among them, are neither kind and are passed
                // over.
                if (!c.calendar && !c.addressBook) continue;
                if (auto n = r.props.find(std::string(kDav) + "displayname"); n != r.props.end())
                    c.name = n->second.text;
                // The components are read from the property if the server sends it, and only a
                // calendar without it gets the full set. An address book without it keeps an empty
                // list.
                if (auto s =
                        r.props.find(std::string(kCalDav) + "supported-calendar-component-set");
                    s != r.props.end())
                    c.comps = s->second.comps;
                else if (c.calendar)
                    c.comps = {"VEVENT", "VTODO", "VJOURNAL"}; // RFC 4791 5.2.3: any
                if (auto s = r.props.find(std::string(kDav) + "supported-report-set");
                    s != r.props.end())
                    c.syncCollection =
                        has(s->second.elements, std::string(kDav) + "sync-collection");
                got->found.push_back(std::move(c));
            }
        });
}

// Lists the members of a collection with their ETags, which is enough to see what is new, changed
// or gone without fetching a body. Members outside the collection or without an ETag are counted
// and left out.
void DavClient::list(const std::string& url,
                     std::function<void(DavResult, std::vector<RemoteEntry>)> done) {
    struct Members {
        std::vector<RemoteEntry> out;
        int outside = 0, withoutETag = 0;
    };
    auto got = std::make_shared<Members>();
    propfind(
        url, 1, propfindBody("<d:getetag/><d:resourcetype/>"),
        [this, done, got](DavResult res, Multistatus, std::string) {
            if (!res.ok) return done(res, {});
            foreignHrefs_ += got->outside;
            withoutETag_ += got->withoutETag;
            done(res, std::move(got->out));
        },
        [got, from = url](const Multistatus& ms) {
            for (const DavResponse& r : ms.responses) {
                const std::string href = Resolve(from, r.href);
                // A PROPFIND of depth 1 answers for the collection as well, with or without its
                // trailing slash.
                if (sameKey(href) == sameKey(from)) continue; // the collection itself
                auto e = r.props.find(std::string(kDav) + "getetag");
                auto t = r.props.find(std::string(kDav) + "resourcetype");
                // Collections nested inside are no cards or calendar entries. They are dropped
                // without being counted.
                if (t != r.props.end() && has(t->second.elements, std::string(kDav) + "collection"))
                    continue;
                const std::optional<std::string> path = memberPath(from, r.href);
                if (!path) {
                    ++got->outside;
                    continue;
                }
                // Without an ETag no change of it could be seen: left, and told.
                if (e == r.props.end() || e->second.text.empty()) {
                    ++got->withoutETag;
                    continue;
                }
                // uid and digest stay blank here; they are known only once the body has been
                // fetched and read.
                got->out.push_back({*path, e->second.text, "", 0});
            }
        });
}

// Asks for what has changed since token and gets a new token with the answer. Level 1 limits the
// report to direct members.
void DavClient::syncCollection(const std::string& url, const std::string& token,
                               std::function<void(DavResult, DavChanges)> done) {
    const std::string body = std::string(kXmlHead) +
                             "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                             xmlEscape(token) +
                             "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/>"
                             "</d:prop></d:sync-collection>";
    HttpRequest req{
        "REPORT", url, {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, body};
    request(std::move(req), [this, done, url](HttpResponse r) {
        // RFC 6578 3.2: an unknown token is refused with valid-sync-token.
        if ((r.status == 403 || r.status == 409) &&
            r.body.find("valid-sync-token") != std::string::npos) {
            // A refused token is returned as success with tokenRefused set, so that the caller can
            // tell it from a real failure and list the collection in full.
            DavChanges ch;
            ch.tokenRefused = true;
            done({true, r.status, {}}, std::move(ch));
            return;
        }
        struct Changes {
            DavChanges ch;
            int outside = 0, withoutETag = 0;
        };
        auto got = std::make_shared<Changes>();
        readMultistatus(
            std::move(r),
            [got, url](const Multistatus& ms) {
                got->ch.token = ms.syncToken;
                for (const DavResponse& m : ms.responses) {
                    // The collection itself may be listed too.
                    if (sameKey(Resolve(url, m.href)) == sameKey(url)) continue;
                    // Tested before the status, so that a removal reported for an address outside
                    // the collection is not passed on either.
                    const std::optional<std::string> path = memberPath(url, m.href);
                    if (!path) {
                        ++got->outside;
                        continue;
                    }
                    // A member with status 404 inside the report is one that has been deleted
                    // since the token.
                    if (m.status == 404) {
                        got->ch.removed.push_back(*path);
                        continue;
                    }
                    auto e = m.props.find(std::string(kDav) + "getetag");
                    if (e != m.props.end() && !e->second.text.empty())
                        got->ch.changed.push_back({*path, e->second.text, "", 0});
                    else
                        ++got->withoutETag;
                }
            },
            [this, done, got](DavResult res, Multistatus) {
                // Without a new token the next sync would have nothing to start from, so the
                // answer counts as failed even if its changes could be read.
                if (res.ok && got->ch.token.empty()) {
                    res.ok = false;
                    res.error = "the server's answer has no sync-token";
                }
                if (!res.ok) {
                    done(res, {});
                    return;
                }
                // Added only here, outside the worker and after success, so an answer that fails
                // leaves the totals alone.
                foreignHrefs_ += got->outside;
                withoutETag_ += got->withoutETag;
                done(res, std::move(got->ch));
            });
    });
}

// The body is handed over as received, with the ETag from the header, which is empty if the server
// sent none.
void DavClient::get(const std::string& url,
                    std::function<void(DavResult, std::string, std::string)> done) {
    request({"GET", url, {}, {}}, [done](HttpResponse r) {
        done(answerResult(r, {200}), std::move(r.body), r.header("ETag"));
    });
}

void DavClient::put(const std::string& url, const std::string& body, const std::string& contentType,
                    const std::string& ifMatch, std::function<void(DavResult, std::string)> done) {
    HttpRequest req{"PUT", url, {{"Content-Type", contentType}}, body};
    // Each write is conditional. An empty ifMatch means create, and the star makes the server
    // refuse if anything exists there; otherwise the write succeeds only on the version with that
    // ETag. Either refusal comes back as 412.
    if (ifMatch.empty())
        req.headers.emplace_back("If-None-Match", "*");
    else
        req.headers.emplace_back("If-Match", ifMatch);
    request(std::move(req), [done](HttpResponse r) {
        // Servers may leave out the ETag after a PUT, so callers must be ready for an empty one.
        done(answerResult(r, {200, 201, 204}), r.header("ETag"));
    });
}

// With an ETag, a resource changed since then is not deleted; with an empty one the deletion is
// unconditional.
void DavClient::remove(const std::string& url, const std::string& ifMatch,
                       std::function<void(DavResult)> done) {
    HttpRequest req{"DELETE", url, {}, {}};
    if (!ifMatch.empty()) req.headers.emplace_back("If-Match", ifMatch);
    request(std::move(req), [done](HttpResponse r) { done(answerResult(r, {200, 204})); });
}

// Calendars go to makeCalendar with no component list. An address book has no method of its own in
// CardDAV, so it is made with an MKCOL whose body states the resource type. The name may hold any
// characters, as it is escaped.
void DavClient::makeCollection(const std::string& url, bool calendar, const std::string& name,
                               std::function<void(DavResult)> done) {
    if (calendar) return makeCalendar(url, name, {}, std::move(done));
    HttpRequest req{"MKCOL",
                    url,
                    {{"Content-Type", "application/xml; charset=utf-8"}},
                    std::string(kXmlHead) +
                        "<d:mkcol xmlns:d=\"DAV:\" "
                        "xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
                        "<d:resourcetype><d:collection/><card:addressbook/></d:resourcetype>"
                        "<d:displayname>" +
                        xmlEscape(name) + "</d:displayname></d:prop></d:set></d:mkcol>"};
    request(std::move(req), [done](HttpResponse r) { done(answerResult(r, {200, 201})); });
}

void DavClient::makeCalendar(const std::string& url, const std::string& name,
                             const std::vector<std::string>& comps,
                             std::function<void(DavResult)> done) {
    std::string set;
    for (const std::string& c : comps)
        set += "<c:comp name=\"" + xmlEscape(c) + "\"/>";
    // With no components the property is left out entirely, and the server decides what the
    // calendar accepts. Given VEVENT alone, it is asked for a calendar of events only.
    if (!set.empty())
        set =
            "<c:supported-calendar-component-set>" + set + "</c:supported-calendar-component-set>";
    HttpRequest req{"MKCALENDAR",
                    url,
                    {{"Content-Type", "application/xml; charset=utf-8"}},
                    std::string(kXmlHead) +
                        "<c:mkcalendar xmlns:d=\"DAV:\" "
                        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:displayname>" +
                        xmlEscape(name) + "</d:displayname>" + set +
                        "</d:prop></d:set></c:mkcalendar>"};
    request(std::move(req), [done](HttpResponse r) { done(answerResult(r, {200, 201})); });
}

} // namespace kd::sync
