/*
 * Each write, whether a test makes it directly or a client sends it, takes the next number of one
 * shared counter. That number becomes the resource's ETag, the position of the change in the log
 * and the end of the current sync-token, so the three stay comparable. A request is logged,
 * answered from this state at once, and its answer handed over by the event loop. Answers set by a
 * test come before the collection's own and leave its state as it was.
 */
#pragma once

// One WebDAV collection kept in memory behind the HttpTransport seam: a
// listing (PROPFIND depth 1), sync-collection with tokens it may forget,
// GET, conditional PUT and DELETE. It stores exactly the bytes it is sent,
// answers later (never inside send), and logs each request.
#include "sync/http_transport.h"

#include <QTimer>

#include <map>
#include <string>
#include <vector>

namespace kd::sync::dav_test {

class MemoryDav final : public HttpTransport {
public:
    static constexpr const char* kBase = "http://127.0.0.1:9";
    // The path needs a slash at both ends because names and the base address are joined to it as
    // they are: "/cal/" and "a.ics" give "/cal/a.ics".
    explicit MemoryDav(std::string collectionPath) : path_(std::move(collectionPath)) {}

    std::string url() const { return kBase + path_; }
    std::string href(const std::string& name) const { return path_ + name; }

    // A resource put by another client; its ETag.
    std::string put(const std::string& name, std::string body) {
        return store(path_ + name, std::move(body));
    }
    // The removal is logged even for a name that was never stored; a later REPORT then lists that
    // path as 404.
    void remove(const std::string& name) {
        resources_.erase(path_ + name);
        log_.push_back({path_ + name, ++revision_, true});
    }
    // Null when the name is not stored. The pointer leads into the map: a later put changes the
    // text behind it, and a removal leaves it dangling.
    const std::string* body(const std::string& name) const {
        auto it = resources_.find(path_ + name);
        return it == resources_.end() ? nullptr : &it->second.body;
    }
    // The sync-token of now; a token before `from` is refused from now on.
    std::string token() const { return "tok-" + std::to_string(revision_); }
    // After forgetTokensBefore(3), "tok-2" gets 403 and "tok-3" is still accepted. An empty token
    // is never refused.
    void forgetTokensBefore(int from) { forgotten_ = from; }
    // The answer to "METHOD path", instead of the collection's.
    void answer(const std::string& methodAndPath, HttpResponse r) {
        canned_[methodAndPath] = std::move(r);
    }
    // The collection answers "METHOD path" itself again.
    void stopAnswering(const std::string& methodAndPath) { canned_.erase(methodAndPath); }
    // "METHOD path" of every request so far; cleared.
    std::vector<std::string> takeRequests() { return std::exchange(requests_, {}); }

    // The state changes here, in the order of the calls, and only the answer waits for the event
    // loop. The timer holds copies of the callback and the answer, so later changes do not alter
    // what is delivered. The base address is cut off by length alone, so the url has to begin with
    // kBase.
    void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
        std::string path = req.url.substr(std::string(kBase).size());
        requests_.push_back(req.method + " " + path);
        HttpResponse r = respond(req, path);
        QTimer::singleShot(0, [done, r] { done(r); });
    }

private:
    struct Resource {
        std::string etag, body;
    };
    struct Change {
        std::string path;
        int revision;
        bool removed;
    };

    std::string store(const std::string& path, std::string body) {
        const std::string etag = "\"" + std::to_string(++revision_) + "\"";
        resources_[path] = {etag, std::move(body)};
        log_.push_back({path, revision_, false});
        return etag;
    }

    // Finds the first element written with exactly the "d:" prefix and no attributes; otherwise
    // the result is empty. The 4 counts the characters "<d:" and ">" around the name.
    static std::string element(const std::string& xml, const std::string& name) {
        const std::size_t open = xml.find("<d:" + name + ">");
        if (open == std::string::npos) return {};
        const std::size_t from = open + name.size() + 4;
        return xml.substr(from, xml.find("</d:" + name + ">", from) - from);
    }

    static std::string member(const std::string& path, const std::string& etag) {
        return "<d:response><d:href>" + path + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
               "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
               "</d:response>";
    }

    HttpResponse respond(const HttpRequest& req, const std::string& path) {
        // Checked before all else, so a canned PUT or DELETE stores or removes nothing.
        if (auto c = canned_.find(req.method + " " + path); c != canned_.end()) return c->second;
        auto header = [&](const char* name) {
            for (const auto& [k, v] : req.headers)
                if (k == name) return v;
            return std::string();
        };
        const std::string head = "<d:multistatus xmlns:d=\"DAV:\">";
        if (req.method == "PROPFIND" && path == path_) {
            std::string xml = head + "<d:response><d:href>" + path_ +
                              "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>"
                              "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
                              "</d:propstat></d:response>";
            for (const auto& [p, res] : resources_)
                xml += member(p, res.etag);
            return {207, {}, {}, xml + "</d:multistatus>"};
        }
        if (req.method == "REPORT" && path == path_) {
            const std::string token = element(req.body, "sync-token");
            // Revisions start at 1, so 0 takes in the whole log: this is the first sync, sent
            // without a token.
            int since = 0;
            if (!token.empty()) {
                // "tok-7" gives 7. A token of another form gives -1, which is below even the
                // initial forgotten_ of 0 and is therefore refused.
                since = token.rfind("tok-", 0) == 0 ? std::atoi(token.c_str() + 4) : -1;
                if (since < forgotten_)
                    return {
                        403, {}, {}, "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>"};
            }
            // Several changes to one path become one entry, and the resources as they are now
            // decide how it is reported. With token "tok-1", a path stored at 2 and removed at 3
            // appears once, as 404.
            std::map<std::string, bool> changed; // path: removed
            for (const Change& c : log_)
                if (c.revision > since) changed[c.path] = c.removed;
            std::string xml = head;
            for (const auto& [p, removed] : changed) {
                auto it = resources_.find(p);
                if (it == resources_.end())
                    xml += "<d:response><d:href>" + p +
                           "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
                else
                    xml += member(p, it->second.etag);
            }
            return {207,
                    {},
                    {},
                    xml + "<d:sync-token>" + this->token() + "</d:sync-token>" +
                        "</d:multistatus>"};
        }
        auto it = resources_.find(path);
        if (req.method == "GET") {
            if (it == resources_.end()) return {404, {}, {}, {}};
            return {200, {}, {{"ETag", it->second.etag}}, it->second.body};
        }
        // An absent header reads as empty, which leaves the request unconditional.
        const std::string ifMatch = header("If-Match");
        const bool createOnly = header("If-None-Match") == "*";
        // Tested before the method is looked at, so DELETE obeys it too: with If-Match on a
        // missing resource it gets 412, not 404. If the ETag has gone from "1" to "2", a PUT with
        // If-Match "1" is refused and changes nothing.
        if ((createOnly && it != resources_.end()) ||
            (!ifMatch.empty() && (it == resources_.end() || it->second.etag != ifMatch)))
            return {412, {}, {}, {}};
        if (req.method == "PUT") {
            const bool existed = it != resources_.end();
            const std::string etag = store(path, req.body);
            return {existed ? 204 : 201, {}, {{"ETag", etag}}, {}};
        }
        if (req.method == "DELETE") {
            if (it == resources_.end()) return {404, {}, {}, {}};
            resources_.erase(it);
            log_.push_back({path, ++revision_, true});
            return {204, {}, {}, {}};
        }
        return {405, {}, {}, {}};
    }

    std::string path_;
    std::map<std::string, Resource> resources_;
    std::vector<Change> log_;
    std::map<std::string, HttpResponse> canned_;
    std::vector<std::string> requests_;
    int revision_ = 0, forgotten_ = 0;
};

} // namespace kd::sync::dav_test
