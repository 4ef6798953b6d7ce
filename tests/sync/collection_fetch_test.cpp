// The server's side of a sync, shared by the calendar and the contacts:
// whichever way the server is asked (listing, sync-collection, a forgotten
// token), only what changed since the state is fetched, remembered
// resources the folder cannot hold are fetched again only when changed, and
// any fault ends the step with a reason.
#include "sync/collection_fetch.h"

#include "memory_dav.h"
#include "radicale_server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kd::sync;
using namespace kd::sync::dav_test;

namespace {

// What one fetch() run left behind: error and side are the callback's arguments, answers counts
// how often it was called, and requests is what the server logged during the run.
struct Fetched {
    std::string error;
    FetchedSide side;
    int answers = 0;
    std::vector<std::string> requests, checked;
};

// The server holds a, b, d and the two remembered resources s1, s2; the
// state knows a, b, d and s1, s2 at their ETags and the token of then. Then
// another client changes b and s2, adds c and deletes d.
class FetchCollectionTest : public ::testing::Test {
protected:
    // The order matters: the state is filled first, then the token is taken, then the other
    // client's changes follow. Reading the token any later would hide some of them from a
    // sync-collection report.
    void SetUp() override {
        for (const char* n : {"a", "b", "d"}) {
            // put() returns the ETag, which goes into the entry. When "b" is put again below, the
            // server's ETag no longer matches this one, and that marks it as changed.
            const std::string etag = dav.put(n, std::string("uid:") + n);
            known.entries.push_back({dav.url(), n, n, dav.href(n), etag, 1});
        }
        // The body "unstorable" lacks the "uid:" prefix that fetch()'s check wants. A needless
        // fetch of the unchanged s1 would therefore end the step with an error instead of passing
        // unnoticed.
        for (const char* n : {"s1", "s2"})
            known.skipped.push_back({dav.url(), dav.href(n), dav.put(n, "unstorable")});
        known.token = dav.token();
        dav.put("b", "uid:b2");
        dav.put("c", "uid:c");
        dav.put("s2", "uid:s2");
        dav.remove("d");
        // Empties the log, so that the requests a test compares start with the fetch's own.
        dav.takeRequests();
    }

    // Runs FetchCollection against the in-memory server and waits for its callback. syncCollection
    // goes into the collection's last field and decides whether the first request is a REPORT or a
    // PROPFIND.
    Fetched fetch(bool syncCollection) {
        DavClient client(dav, "u", "p");
        DavCollection col{dav.url(), "book", false, true, {}, syncCollection};
        Fetched out;
        wait([&](auto done) {
            FetchCollection(
                client, col, known,
                [&](std::size_t i, const std::string& body, RemoteEntry& e, std::string& why) {
                    out.checked.push_back(e.href);
                    // This check plays the part of the calendar's or the contacts' parser:
                    // "uid:b2" is accepted with uid "b2", while a body without the prefix is
                    // refused with a reason that must come out as the step's error.
                    if (body.rfind("uid:", 0) != 0) {
                        why = "not ours: " + e.href;
                        return false;
                    }
                    e.uid = body.substr(4);
                    e.digest = i + 100;
                    return true;
                },
                [&, done](std::string error, FetchedSide side) {
                    out.error = error;
                    out.side = std::move(side);
                    ++out.answers;
                    done();
                });
        });
        QCoreApplication::processEvents(); // a second answer would come now
        // Taken after the pending events have run, so a request sent late is in the log too.
        out.requests = dav.takeRequests();
        return out;
    }

    // "href uid" of each resource of the side, fetched ones with their body.
    static std::vector<std::string> remote(const FetchedSide& side) {
        // remote and bodies run in parallel, one body for each entry. The result is sorted because
        // the tests do not fix the order of the resources.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < side.remote.size(); ++i)
            out.push_back(side.remote[i].href + " " + side.remote[i].uid + " " + side.bodies[i]);
        std::sort(out.begin(), out.end());
        return out;
    }

    MemoryDav dav{"/u/book/"};
    CollectionState known;
};

// "a" is unchanged, so it is not fetched: uid and body stay empty and only the two separating
// spaces follow its href. "d" is absent as deleted and s1 as still skipped, while s2 has become
// storable and counts as an ordinary resource.
const std::vector<std::string> kRemote = {"/u/book/a  ", "/u/book/b b2 uid:b2", "/u/book/c c uid:c",
                                          "/u/book/s2 s2 uid:s2"};

TEST_F(FetchCollectionTest, EachWayOfAskingFetchesOnlyWhatChanged) {
    const struct Case {
        const char* what;
        bool syncCollection;
        int forgetBefore; // tokens the server has forgotten
        // The opening requests in their exact order; the loop adds the three GETs, which are the
        // same for each way of asking.
        std::vector<std::string> asks;
        bool newToken, dropToken;
    } cases[] = {
        {"listing", false, 0, {"PROPFIND /u/book/"}, false, false},
        {"sync-collection since the token", true, 0, {"REPORT /u/book/"}, true, false},
        {"a forgotten token: everything again",
         true,
         100,
         {"REPORT /u/book/", "REPORT /u/book/"},
         true,
         true},
    };
    for (const Case& c : cases) {
        dav.forgetTokensBefore(c.forgetBefore);
        const Fetched got = fetch(c.syncCollection);
        ASSERT_TRUE(got.error.empty()) << c.what << ": " << got.error;
        EXPECT_EQ(got.answers, 1) << c.what;
        std::vector<std::string> asks = c.asks;
        for (const char* n : {"b", "c", "s2"})
            asks.push_back(std::string("GET ") + dav.href(n));
        std::vector<std::string> requests = got.requests;
        // Only the part after the opening requests is sorted: with a forgotten token the two
        // REPORTs keep their places and the GETs behind them may come in any order.
        std::sort(requests.begin() + static_cast<long>(c.asks.size()), requests.end());
        EXPECT_EQ(requests, asks) << c.what;
        EXPECT_EQ(remote(got.side), kRemote) << c.what;
        // s2 has left the skipped list because its new body passed the check; s1 must come back
        // exactly as remembered, ETag included.
        ASSERT_EQ(got.side.stillSkipped.size(), 1u) << c.what;
        EXPECT_EQ(got.side.stillSkipped[0], known.skipped[0]) << c.what;
        // Nothing changes on the server during the fetch, so its present token is the one the
        // report handed out. A listing brings none.
        EXPECT_EQ(got.side.newToken, c.newToken ? dav.token() : "") << c.what;
        EXPECT_EQ(got.side.dropToken, c.dropToken) << c.what;
    }
}

TEST_F(FetchCollectionTest, AServerThatRefusesEveryTokenIsListed) {
    // The set reply serves both REPORTs: the one with the remembered token and the one that starts
    // afresh. Only after the second refusal does the step fall back to a PROPFIND.
    dav.answer("REPORT /u/book/",
               {403, {}, {}, "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>"});
    const Fetched got = fetch(true);
    ASSERT_TRUE(got.error.empty()) << got.error;
    EXPECT_EQ(
        std::vector<std::string>(got.requests.begin(), got.requests.begin() + 3),
        (std::vector<std::string>{"REPORT /u/book/", "REPORT /u/book/", "PROPFIND /u/book/"}));
    EXPECT_EQ(remote(got.side), kRemote);
    // The refused token must be dropped although the listing has no new one to put in its place;
    // otherwise the next sync would offer it again.
    EXPECT_TRUE(got.side.dropToken);
    EXPECT_TRUE(got.side.newToken.empty());
}

TEST_F(FetchCollectionTest, AnyFaultEndsTheStepOnceWithAReason) {
    const struct Case {
        const char* what;
        std::string request;
        // Status first, then the text of a connection error, and the body last. Status 0 goes with
        // a connection that broke before an answer came.
        HttpResponse answer;
        const char* reason;
    } cases[] = {
        {"the listing refused", "PROPFIND /u/book/", {401, {}, {}, {}}, "user name or password"},
        {"the listing garbled", "PROPFIND /u/book/", {207, {}, {}, "<d:multi"}, "cannot be read"},
        {"the report fails", "REPORT /u/book/", {503, {}, {}, {}}, "problem (503)"},
        {"the report without a token",
         "REPORT /u/book/",
         {207, {}, {}, "<d:multistatus xmlns:d=\"DAV:\"/>"},
         "no sync-token"},
        {"a fetch gone", "GET /u/book/c", {404, {}, {}, {}}, "no such address"},
        {"a fetch cut",
         "GET /u/book/c",
         {0, "the connection to the server was cut", {}, {}},
         "cut"},
        {"a body the check refuses", "GET /u/book/c", {200, {}, {}, "garbage"}, "not ours"},
    };
    for (const Case& c : cases) {
        // A set answer stays in force, so the server is copied before it and put back at the end
        // of the row; the next row then meets only its own fault.
        MemoryDav saved = dav;
        dav.answer(c.request, c.answer);
        // The row's request also picks the way of asking: REPORT rows need sync-collection, the
        // others begin with a listing.
        const Fetched got = fetch(c.request.rfind("REPORT", 0) == 0);
        EXPECT_EQ(got.answers, 1) << c.what;
        EXPECT_NE(got.error.find(c.reason), std::string::npos) << c.what << ": " << got.error;
        // A failed step hands over no partial list, which a caller could take for the whole
        // collection.
        EXPECT_TRUE(got.side.remote.empty()) << c.what;
        // Nothing is asked after the fault.
        EXPECT_EQ(got.requests.back(), c.request) << c.what;
        dav = saved;
    }
}

TEST(FetchedSide, TheTokenKeptAfterTheSync) {
    const struct Case {
        std::string newToken;
        bool dropToken, ok;
        // A new token is kept only if the sync went well. After a failure the old one stays, so
        // the same changes are reported again, unless dropToken says that the server no longer
        // knows it.
        std::string kept;
    } cases[] = {
        {"new", false, true, "new"}, {"new", false, false, "old"}, {"new", true, false, ""},
        {"", true, true, ""},        {"", false, true, "old"},
    };
    for (const Case& c : cases) {
        FetchedSide side;
        side.newToken = c.newToken;
        side.dropToken = c.dropToken;
        side.stillSkipped = {{"u", "/s1", "e1"}};
        CollectionState before;
        before.token = "old";
        before.book = "Main";
        const CollectionState after = side.after(before, {}, {{"u", "/s3", "e3"}}, c.ok);
        EXPECT_EQ(after.token, c.kept) << c.newToken << c.dropToken << c.ok;
        EXPECT_EQ(after.book, "Main");
        // One resource still skipped from before (/s1) and one newly skipped in this sync (/s3)
        // are joined.
        EXPECT_EQ(after.skipped.size(), 2u);
    }
}

// After the sync's own writes the token is asked for again: it is taken only
// when the changes since the old one are those writes, so that a change
// another client made meanwhile still reaches the next sync.
TEST(CoverOwnWrites, TheNewTokenOnlyWhenTheChangesAreTheSyncsOwn) {
    const struct Case {
        const char* what;
        bool otherWrite, otherDelete, weDelete;
        bool newToken;
    } cases[] = {
        {"our writes alone", false, false, false, true},
        {"our writes and a delete of ours", false, false, true, true},
        {"another client's write meanwhile", true, false, false, false},
        {"another client's delete of an entry we hold", false, true, false, false},
    };
    for (const Case& c : cases) {
        MemoryDav dav("/u/cal/");
        CollectionState part;
        const std::string kept = dav.put("kept", "uid:kept");
        part.entries.push_back({dav.url(), "kept", "kept", dav.href("kept"), kept, 1});
        const std::string gone = dav.put("gone", "uid:gone");
        // Taken before the sync's own writes, so that these, and whatever another client does
        // below, all count as changes since this token.
        part.token = dav.token();
        // The sync's own writes.
        const std::string ours = dav.put("ours", "uid:ours");
        part.entries.push_back({dav.url(), "ours", "ours", dav.href("ours"), ours, 2});
        // Either way the entries agree with the server about "gone": it is deleted and has no
        // entry, or it exists and has one.
        if (c.weDelete)
            dav.remove("gone");
        else
            part.entries.push_back({dav.url(), "gone", "gone", dav.href("gone"), gone, 3});
        // "theirs" is a resource without an entry, and deleting "kept" removes one that still has
        // an entry. Each is a change the entries do not explain, so the old token must stay.
        if (c.otherWrite) dav.put("theirs", "uid:theirs");
        if (c.otherDelete) dav.remove("kept");
        const std::string before = part.token, now = dav.token();
        DavClient client(dav, "u", "p");
        const DavCollection col{dav.url(), "cal", true, false, {"VEVENT"}, true};
        CollectionState out;
        int answers = 0;
        wait([&](auto done) {
            CoverOwnWrites(client, col, part, [&, done](CollectionState covered) {
                out = std::move(covered);
                ++answers;
                done();
            });
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1) << c.what;
        EXPECT_EQ(out.token, c.newToken ? now : before) << c.what;
        // Whichever token is chosen, the entries come back as they went in.
        EXPECT_EQ(out.entries, part.entries) << c.what;
    }
}

} // namespace
