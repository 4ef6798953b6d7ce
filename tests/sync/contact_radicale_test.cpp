// Two program folders keeping their contacts in step through real CardDAV
// servers (Radicale and Xandikos on loopback, each case against both), each
// case as a user of its own so its address books are its own.
#include "exchange/vcard.h"
#include "store/contact_store.h"
#include "support/temp_folder.h"
#include "sync/contact_local.h"
#include "sync/contact_sync.h"
#include "sync/qt_http_transport.h"
#include "sync/sync_state.h"

#include "radicale_server.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

using namespace kd;
using namespace kd::sync;
using namespace kd::sync::dav_test;
using F = ContactRecord::Field;

namespace {

ContactRecord contact(const std::string& first, const std::string& last, const std::string& book,
                      const std::string& phone = "") {
    ContactRecord r;
    r[F::FirstName] = first;
    r[F::LastName] = last;
    r[F::BookName] = book;
    r[F::HomePhone] = phone;
    return r;
}

ContactStore storeOf(const fs::path& folder) {
    return ContactStore(ContactFilePathIn(folder), folder);
}

// "Book: First Last phone" of every contact, sorted.
std::vector<std::string> contacts(const fs::path& folder) {
    std::string bytes;
    EXPECT_TRUE(storeOf(folder).ReadAllBytes(bytes));
    std::vector<std::string> out;
    for (std::size_t off = 0; off + ContactRecord::kSize <= bytes.size();
         off += ContactRecord::kSize) {
        const ContactRecord r = ContactRecord::decode(bytes.substr(off, ContactRecord::kSize));
        std::string s =
            r.bookName() + ": " + r.trimmed(F::FirstName) + " " + r.trimmed(F::LastName);
        if (!r.trimmed(F::HomePhone).empty()) s += " " + r.trimmed(F::HomePhone);
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int find(const fs::path& folder, const std::string& last) {
    for (int n = 1; n <= storeOf(folder).ContactCount(); ++n)
        if (storeOf(folder).ReadContact(n).trimmed(F::LastName) == last) return n;
    ADD_FAILURE() << last << " not found";
    return 0;
}

class ContactServer : public ::testing::TestWithParam<ServerKind> {
protected:
    static void SetUpTestSuite() { servers_ = new Servers; }
    static void TearDownTestSuite() {
        delete servers_;
        servers_ = nullptr;
    }
    void SetUp() override {
        std::string why;
        if (!servers_->of(GetParam(), user_, why)) GTEST_SKIP() << why;
        user(1);
    }

    // Each case a user of its own, so every address book it finds is its own.
    std::string user(int n) {
        user_ = "user" + std::to_string(n);
        std::string why;
        server_ = servers_->of(GetParam(), user_, why);
        if (!server_) ADD_FAILURE() << why;
        return user_;
    }

    std::vector<DavCollection> discover(DavClient& c) {
        std::vector<DavCollection> found;
        DavResult res;
        wait([&](auto done) {
            c.discover(server_->url(), [&, done](DavResult r, std::vector<DavCollection> f) {
                res = r;
                found = std::move(f);
                done();
            });
        });
        EXPECT_TRUE(res.ok) << res.error;
        return found;
    }

    SyncReport sync(const fs::path& folder, HttpTransport* through = nullptr,
                    bool expectOk = true) {
        // Discovery through the real transport: the faults are those of the sync.
        DavClient direct(transport, user_, "secret");
        const std::vector<DavCollection> found = discover(direct);
        const std::string home =
            direct.addressBookHomes().empty() ? "" : direct.addressBookHomes().front();
        DavClient c(through ? *through : transport, user_, "secret");
        ContactSync s(c, folder);
        SyncReport out;
        wait([&](auto done) {
            s.runAll(found, home, [&, done](SyncReport r) {
                out = r;
                done();
            });
        });
        if (expectOk) {
            EXPECT_TRUE(out.ok) << out.error;
        }
        return out;
    }

    // The one address book of the case's user, as its first sync made it.
    std::string onlyBook() {
        DavClient c(transport, user_, "secret");
        std::string url;
        for (const DavCollection& col : discover(c))
            if (col.addressBook) url = col.url;
        EXPECT_FALSE(url.empty());
        return url;
    }
    // Another client's writes and reads of a card.
    DavResult putCard(const std::string& url, const std::string& body) {
        DavClient c(transport, user_, "secret");
        DavResult put;
        wait([&](auto done) {
            c.put(url, body, "text/vcard", "", [&, done](DavResult r, std::string) {
                put = r;
                done();
            });
        });
        return put;
    }
    std::string getCard(const std::string& url) {
        DavClient c(transport, user_, "secret");
        std::string body;
        wait([&](auto done) {
            c.get(url, [&, done](DavResult, std::string b, std::string) {
                body = b;
                done();
            });
        });
        return body;
    }

    static Servers* servers_;
    test::LoopbackServer* server_ = nullptr;
    std::string user_ = "user1";
    QtHttpTransport transport;
    test::TempProgramFolder a, b;
};

Servers* ContactServer::servers_ = nullptr;

TEST_P(ContactServer, ContactsEditsAndDeletesFollowBookByBook) {
    user(1);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main", "555-0100")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Alan", "Turing", "Work")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Nobody", "Listed", "")));
    const SyncReport first = sync(a.path());
    EXPECT_EQ(first.sent, 2); // a contact of no book stays here
    EXPECT_EQ(sync(b.path()).received, 2);
    const std::vector<std::string> both{"Main: Ada Lovelace 555-0100", "Work: Alan Turing"};
    EXPECT_EQ(contacts(b.path()), both);
    // One address book per book, named as the book.
    DavClient c(transport, user_, "secret");
    std::vector<std::string> names;
    for (const DavCollection& col : discover(c))
        if (col.addressBook) names.push_back(col.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Work"}));

    // Nothing changed: nothing moves; the state stays the same.
    SyncState before, after;
    ASSERT_TRUE(LoadSyncState(b.path(), before));
    const SyncReport idle = sync(b.path());
    EXPECT_EQ(idle.sent + idle.received + idle.deletedHere + idle.deletedThere, 0);
    ASSERT_TRUE(LoadSyncState(b.path(), after));
    EXPECT_EQ(after.entries, before.entries);

    // A new phone number in A (an update of the same card), a delete in B.
    ASSERT_TRUE(storeOf(a.path()).WriteContact(find(a.path(), "Lovelace"),
                                               contact("Ada", "Lovelace", "Main", "555-0199")));
    ASSERT_TRUE(storeOf(b.path()).DeleteContact(find(b.path(), "Turing")));
    EXPECT_EQ(sync(a.path()).sent, 1);
    const SyncReport bs = sync(b.path());
    EXPECT_EQ(bs.received, 1);
    EXPECT_EQ(bs.deletedThere, 1);
    EXPECT_EQ(sync(a.path()).deletedHere, 1);
    const std::vector<std::string> now{": Nobody Listed", "Main: Ada Lovelace 555-0199"};
    EXPECT_EQ(contacts(a.path()), now);
    EXPECT_EQ(contacts(b.path()), (std::vector<std::string>{"Main: Ada Lovelace 555-0199"}));
    SyncState edited;
    ASSERT_TRUE(LoadSyncState(b.path(), edited));
    ASSERT_EQ(edited.entries.size(), 1u);
    for (const SyncEntry& e : before.entries)
        if (e.collection == edited.entries[0].collection) {
            EXPECT_EQ(e.href, edited.entries[0].href); // the same card, updated
            EXPECT_EQ(e.uid, edited.entries[0].uid);
        }

    // A book the server has and the folder lacks comes with its contacts.
    test::TempProgramFolder c2;
    ASSERT_TRUE(storeOf(c2.path()).AppendContact(contact("Grace", "Hopper", "Navy")));
    sync(c2.path());
    sync(a.path());
    EXPECT_EQ(storeOf(a.path()).ListBookNames(), (std::vector<std::string>{"Main", "Navy"}));
}

// The token A keeps after sending must cover what it sent: a server that
// reports only the changes after the stored token (Xandikos) then tells A
// of B's delete and edit, and A holds what B holds, each contact once.
TEST_P(ContactServer, ADeleteAndAnEditElsewhereReachTheFolderThatSentThem) {
    user(10);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main", "1")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Alan", "Turing", "Main")));
    EXPECT_EQ(sync(a.path()).sent, 2);
    EXPECT_EQ(sync(b.path()).received, 2);
    ASSERT_TRUE(storeOf(b.path()).DeleteContact(find(b.path(), "Turing")));
    ASSERT_TRUE(storeOf(b.path()).WriteContact(find(b.path(), "Lovelace"),
                                               contact("Ada", "Lovelace", "Main", "2")));
    sync(b.path());
    for (int round = 1; round <= 2; ++round) {
        sync(a.path());
        EXPECT_EQ(contacts(a.path()), (std::vector<std::string>{"Main: Ada Lovelace 2"}))
            << "sync " << round;
    }
}

TEST_P(ContactServer, AChangeOnBothSidesKeepsBoth) {
    user(2);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main", "1")));
    sync(a.path());
    sync(b.path());
    ASSERT_TRUE(storeOf(a.path()).WriteContact(1, contact("Ada", "Lovelace", "Main", "2")));
    ASSERT_TRUE(storeOf(b.path()).WriteContact(1, contact("Ada", "Lovelace", "Main", "3")));
    EXPECT_EQ(sync(a.path()).sent, 1);
    const SyncReport both = sync(b.path());
    EXPECT_EQ(both.conflicts, 1);
    EXPECT_NE(both.summary().find("changed on both sides"), std::string::npos) << both.summary();
    const std::vector<std::string> kept{"Main: Ada CONFLICT -- Lovelace 2", "Main: Ada Lovelace 3"};
    EXPECT_EQ(contacts(b.path()), kept);
    EXPECT_EQ(storeOf(b.path()).ReadContact(1).trimmed(F::HomePhone), "3"); // the local one stays

    sync(b.path()); // the conflict copy goes up
    sync(a.path());
    EXPECT_EQ(contacts(a.path()), kept);
    const SyncReport idle = sync(b.path());
    EXPECT_EQ(idle.sent + idle.received + idle.conflicts, 0);
}

// Every request of a sync spoiled in turn, each way: nothing local is lost or
// half-written, the user gets a reason, and the next sync completes the work
// without duplicates on either side.
TEST_P(ContactServer, AFaultAtAnyRequestLosesNothingAndTheNextSyncCompletes) {
    using Fault = FaultyTransport::Fault;
    user(3);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Alan", "Turing", "Work")));
    sync(a.path());
    const std::vector<std::string> all{"Main: Ada Lovelace", "Main: Grace Hopper",
                                       "Work: Alan Turing"};
    int cases = 0;
    for (Fault fault : {Fault::NoAnswer, Fault::ServerError, Fault::Unauthorized, Fault::Cut,
                        Fault::Garbled, Fault::Refused}) {
        for (int at = 1;; ++at) {
            // A fresh folder with a contact of its own to send: pulls and a push.
            test::TempProgramFolder c;
            ASSERT_TRUE(storeOf(c.path()).AppendContact(contact("Grace", "Hopper", "Main")));
            FaultyTransport faulty(transport, at, fault);
            const SyncReport spoiled = sync(c.path(), &faulty, false);
            if (faulty.requests() < at) break;
            ++cases;
            const std::string where = "fault " + std::to_string(static_cast<int>(fault)) +
                                      " at request " + std::to_string(at);
            const std::vector<std::string> now = contacts(c.path());
            if (!spoiled.ok) {
                EXPECT_FALSE(spoiled.error.empty()) << where;
                EXPECT_NE(std::find(now.begin(), now.end(), "Main: Grace Hopper"), now.end())
                    << where << ": " << ::testing::PrintToString(now);
            }
            sync(c.path());
            EXPECT_EQ(contacts(c.path()), all) << where;
            test::TempProgramFolder d;
            sync(d.path());
            EXPECT_EQ(contacts(d.path()), all) << where;
            // Take the pushed contact off the server again for the next case.
            ASSERT_TRUE(storeOf(c.path()).DeleteContact(find(c.path(), "Hopper")));
            EXPECT_EQ(sync(c.path()).deletedThere, 1) << where;
        }
    }
    EXPECT_GT(cases, 15);
}

// A contact saved here while the sync waits for the server: the sync writes
// nothing over it, says why, and the next sync takes both.
TEST_P(ContactServer, AContactSavedDuringTheSyncIsNotWrittenOver) {
    user(6);
    ASSERT_TRUE(storeOf(b.path()).AppendContact(contact("Ada", "Lovelace", "Main")));
    sync(b.path());
    class Meddling final : public HttpTransport {
    public:
        Meddling(HttpTransport& real, fs::path folder) : real_(real), folder_(std::move(folder)) {}
        void send(HttpRequest req, std::function<void(HttpResponse)> done) override {
            if (req.method == "GET") {
                EXPECT_TRUE(storeOf(folder_).AppendContact(contact("Alan", "Turing", "Main")));
            }
            real_.send(std::move(req), std::move(done));
        }

    private:
        HttpTransport& real_;
        fs::path folder_;
    } meddling(transport, a.path());
    const SyncReport spoiled = sync(a.path(), &meddling, false);
    EXPECT_FALSE(spoiled.ok);
    EXPECT_NE(spoiled.error.find("changed during the sync"), std::string::npos) << spoiled.error;
    EXPECT_EQ(contacts(a.path()), (std::vector<std::string>{"Main: Alan Turing"}));
    sync(a.path());
    sync(b.path());
    const std::vector<std::string> all{"Main: Ada Lovelace", "Main: Alan Turing"};
    EXPECT_EQ(contacts(a.path()), all);
    EXPECT_EQ(contacts(b.path()), all);
}

// A card made by another client (a phone): its UID is kept when the contact
// is edited here, and so are the fields the program has no place for.
TEST_P(ContactServer, ACardOfAnotherClientIsUpdatedUnderItsOwnUid) {
    user(4);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main")));
    sync(a.path());
    const std::string card = DavClient::Resolve(onlyBook(), "phone-1.vcf");
    const DavResult put = putCard(
        card, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-uid-1\r\nFN:Tim Berners-Lee\r\n"
              "N:Berners-Lee;Tim;;;\r\nTEL;TYPE=CELL:555-0142\r\nTEL;TYPE=CELL:555-0144\r\n"
              "ADR;TYPE=HOME:;;1 Lane;Geneva;;1211;\r\nADR;TYPE=WORK:;;CERN;Meyrin;;1217;\r\n"
              "BDAY:1955-06-08\r\nORG:CERN\r\nX-PHONE-RING:bell\r\nEND:VCARD\r\n");
    ASSERT_TRUE(put.ok) << put.error;
    EXPECT_EQ(sync(a.path()).received, 1);
    const int n = find(a.path(), "Berners-Lee");
    ContactRecord r = storeOf(a.path()).ReadContact(n);
    EXPECT_EQ(r.trimmed(F::Cell), "555-0142");
    r[F::WorkPhone] = "555-0143";
    ASSERT_TRUE(storeOf(a.path()).WriteContact(n, r));
    EXPECT_EQ(sync(a.path()).sent, 1);
    std::string body = getCard(card);
    EXPECT_NE(body.find("UID:phone-uid-1"), std::string::npos) << body;
    EXPECT_NE(body.find("555-0143"), std::string::npos) << body;
    // What the program has no place for stays on the server.
    for (const char* kept : {"555-0144", "BDAY", "ORG:CERN", "Meyrin", "X-PHONE-RING"})
        EXPECT_NE(body.find(kept), std::string::npos) << kept << " in " << body;
    EXPECT_EQ(body.find("Geneva"), body.rfind("Geneva")) << "the home address once: " << body;
    // A phone number the record held and lost here goes from the server too.
    r[F::Cell] = "";
    ASSERT_TRUE(storeOf(a.path()).WriteContact(n, r));
    EXPECT_EQ(sync(a.path()).sent, 1);
    body = getCard(card);
    EXPECT_EQ(body.find("555-0142"), std::string::npos) << body;
    EXPECT_NE(body.find("555-0144"), std::string::npos) << body;
    sync(b.path());
    EXPECT_EQ(contacts(b.path()),
              (std::vector<std::string>{"Main: Ada Lovelace", "Main: Tim Berners-Lee"}));
}

// A vCard 4.0 card of another client, edited here: the server then holds a
// valid 4.0 card with the new numbers, and every other line of the card as
// it kept it (Radicale writes what it is sent again in an order of its own,
// so the card it served before the edit is the measure).
TEST_P(ContactServer, AVCard4EditedHereKeepsWhatTheRecordDoesNotMap) {
    user(8);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main")));
    sync(a.path());
    const std::string url = DavClient::Resolve(onlyBook(), "kj.vcf");
    const DavResult put = putCard(
        url, "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:7a1c5e0e-8d0f-4c3b-9d55-2f4c1b6a9e01\r\n"
             "FN:Katherine Johnson\r\nN:Johnson;Katherine;Coleman;;\r\n"
             "PHOTO;MEDIATYPE=image/gif:https://example.org/kj.gif\r\nBDAY:--0826\r\nGENDER:F\r\n"
             "item1.EMAIL;TYPE=work:kj@nasa.example\r\nitem1.X-ABLabel:work\r\n"
             "X-NASA-CENTER;X-SINCE=1953:Langley\r\nLANG;PREF=1:en\r\n"
             "TEL;VALUE=uri;TYPE=work:tel:+1-757-555-0100\r\nEND:VCARD\r\n");
    ASSERT_TRUE(put.ok) << put.error;
    const std::string before = getCard(url);
    EXPECT_EQ(sync(a.path()).received, 1);
    const int n = find(a.path(), "Johnson");
    ContactRecord r = storeOf(a.path()).ReadContact(n);
    EXPECT_EQ(r.trimmed(F::WorkPhone), "+1-757-555-0100");
    r[F::WorkPhone] = "+1-757-555-0199";
    r[F::HomePhone] = "555-0123";
    ASSERT_TRUE(storeOf(a.path()).WriteContact(n, r));
    EXPECT_EQ(sync(a.path()).sent, 1);

    const std::string after = getCard(url);
    std::vector<vcard::Card> cards;
    vcard::Error err;
    ASSERT_TRUE(vcard::Parse(after, cards, err)) << err.text() << "\n" << after;
    EXPECT_EQ(cards.at(0).version, "4.0");
    for (std::size_t at = 0, end; (end = before.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        const std::string line = before.substr(at, end + 2 - at);
        if (line.rfind("TEL", 0) != 0) {
            EXPECT_NE(after.find(line), std::string::npos) << line << "in\n" << after;
        }
    }
    ServerCard back;
    std::string error;
    ASSERT_TRUE(ReadServerCard(after, "Main", back, error)) << error;
    EXPECT_EQ(back.record.trimmed(F::WorkPhone), "+1-757-555-0199");
    EXPECT_EQ(back.record.trimmed(F::HomePhone), "555-0123");
    EXPECT_NE(after.find("tel:+1-757-555-0199"), std::string::npos) << "still a URI: " << after;
    // Another folder reads the edit; the next sync here has nothing to do.
    sync(b.path());
    EXPECT_EQ(contacts(b.path()),
              (std::vector<std::string>{"Main: Ada Lovelace", "Main: Katherine Johnson 555-0123"}));
    const SyncReport idle = sync(a.path());
    EXPECT_EQ(idle.sent + idle.received + idle.conflicts, 0);
}

// An address book renamed on the server (by a phone, say) is the same
// address book: the book here takes the new name in the sync's one write,
// nothing is sent or fetched again, and edits keep travelling as updates.
// Where the new name is another book's already, the book keeps its name.
TEST_P(ContactServer, AnAddressBookRenamedOnTheServerRenamesTheBookHere) {
    user(9);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Work", "1")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Alan", "Turing", "Work")));
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Grace", "Hopper", "Main")));
    sync(a.path());
    sync(b.path());
    DavClient c(transport, user_, "secret");
    auto books = [&] {
        std::multimap<std::string, std::string> out; // name: URL
        for (const DavCollection& col : discover(c))
            if (col.addressBook) out.emplace(col.name, col.url);
        return out;
    };
    const auto before = books();
    ASSERT_EQ(before.size(), 2u);
    const std::string work = before.find("Work")->second, main = before.find("Main")->second;
    auto rename = [&](const std::string& url, const std::string& name) {
        HttpResponse answer;
        wait([&](auto done) {
            transport.send(
                {"PROPPATCH",
                 url,
                 {{"Authorization",
                   "Basic " + QByteArray(user_.c_str()).append(":secret").toBase64().toStdString()},
                  {"Content-Type", "application/xml; charset=utf-8"}},
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propertyupdate xmlns:d=\"DAV:\">"
                 "<d:set><d:prop><d:displayname>" +
                     name + "</d:displayname></d:prop></d:set></d:propertyupdate>"},
                [&, done](HttpResponse r) {
                    answer = r;
                    done();
                });
        });
        ASSERT_EQ(answer.status, 207) << answer.body;
    };
    rename(work, "Colleagues");

    // A sync that fails before its write leaves the book as it was.
    FaultyTransport cut(transport, 1, FaultyTransport::Fault::NoAnswer);
    EXPECT_FALSE(sync(a.path(), &cut, false).ok);
    EXPECT_EQ(storeOf(a.path()).ListBookNames(), (std::vector<std::string>{"Main", "Work"}));

    const SyncReport renamed = sync(a.path());
    EXPECT_EQ(renamed.renamed, 1);
    EXPECT_NE(renamed.summary().find("renamed on the server"), std::string::npos)
        << renamed.summary();
    EXPECT_EQ(renamed.sent + renamed.received + renamed.deletedHere + renamed.deletedThere, 0);
    const std::vector<std::string> now{"Colleagues: Ada Lovelace 1", "Colleagues: Alan Turing",
                                       "Main: Grace Hopper"};
    EXPECT_EQ(contacts(a.path()), now);
    EXPECT_EQ(books().size(), 2u) << "no address book made for the old name";
    SyncState state;
    ASSERT_TRUE(LoadSyncState(a.path(), state));
    EXPECT_EQ(StateOf(state, work).book, "Colleagues");
    const SyncReport idle = sync(a.path());
    EXPECT_EQ(idle.sent + idle.received + idle.renamed, 0);

    // An edit of a renamed book's contact is an update of its card.
    ASSERT_TRUE(storeOf(a.path()).WriteContact(find(a.path(), "Lovelace"),
                                               contact("Ada", "Lovelace", "Colleagues", "2")));
    const SyncReport edit = sync(a.path());
    EXPECT_EQ(edit.sent, 1);
    EXPECT_EQ(edit.deletedThere, 0);
    // The other folder follows the rename and the edit.
    EXPECT_EQ(sync(b.path()).renamed, 1);
    EXPECT_EQ(contacts(b.path()),
              (std::vector<std::string>{"Colleagues: Ada Lovelace 2", "Colleagues: Alan Turing",
                                        "Main: Grace Hopper"}));

    // A new name that is another book's already: the book keeps its own.
    rename(main, "Colleagues");
    const SyncReport taken = sync(a.path());
    EXPECT_EQ(taken.renamed + taken.sent + taken.received + taken.deletedThere, 0);
    EXPECT_EQ(contacts(a.path()),
              (std::vector<std::string>{"Colleagues: Ada Lovelace 2", "Colleagues: Alan Turing",
                                        "Main: Grace Hopper"}));
    EXPECT_EQ(books().size(), 2u);
}

// --sync, as a script runs it, syncs the contacts too (here a server with
// address books only).
TEST_P(ContactServer, TheCommandLineSyncsContacts) {
    user(5);
    auto run = [&](const QStringList& args, const QByteArray& input, std::string& out) {
        return RunProgram(KESTRELDAY_BIN, a.path(), args, input, out);
    };
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Friends")));
    std::string out;
    const QString url = QString::fromStdString(server_->url("/" + user_ + "/"));
    EXPECT_EQ(run({"--sync-setup", url, QString::fromStdString(user_)}, "", out), 0) << out;
    EXPECT_EQ(run({"--sync", "--password-stdin"}, "secret\n", out), 0) << out;
    EXPECT_NE(out.find("Contacts: Synced: 1 sent"), std::string::npos) << out;
    sync(b.path());
    EXPECT_EQ(contacts(b.path()), (std::vector<std::string>{"Friends: Ada Lovelace"}));
}

// Another client (python3-caldav's WebDAV calls) puts a card into the book and
// changes it: each sync brings the change here; an edit here reaches it.
TEST_P(ContactServer, AnotherClientsCardAppearsHereAndOurEditThere) {
    user(7);
    ASSERT_TRUE(storeOf(a.path()).AppendContact(contact("Ada", "Lovelace", "Main")));
    sync(a.path()); // the book "Main" made on the server
    const std::string book = onlyBook();
    auto client = [&](const char* what) {
        QProcess p;
        QString py = QStandardPaths::findExecutable("python3", {"/usr/bin"}); // Debian's
        p.start(py.isEmpty() ? QStringLiteral("python3") : py,
                {CALDAV_CLIENT, what, QString::fromStdString(book), "user7", "secret"});
        if (!p.waitForFinished(30000)) p.kill();
        p.waitForFinished(3000);
        const std::string out =
            (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
        EXPECT_EQ(p.exitCode(), 0) << what << ": " << out;
        return out;
    };
    client("card");
    EXPECT_EQ(sync(a.path()).received, 1);
    EXPECT_EQ(contacts(a.path()),
              (std::vector<std::string>{"Main: Ada Lovelace", "Main: Grace Hopper 555-0100"}));
    client("recard");
    sync(a.path());
    EXPECT_EQ(contacts(a.path()),
              (std::vector<std::string>{"Main: Ada Lovelace", "Main: Grace Hopper 555-0199"}));
    const int n = find(a.path(), "Hopper");
    ContactRecord r = storeOf(a.path()).ReadContact(n);
    r[F::HomePhone] = "555-0123";
    ASSERT_TRUE(storeOf(a.path()).WriteContact(n, r));
    EXPECT_EQ(sync(a.path()).sent, 1);
    const std::string card = client("getcard");
    EXPECT_NE(card.find("UID:grace@other"), std::string::npos) << card;
    EXPECT_NE(card.find("555-0123"), std::string::npos) << card;
}

INSTANTIATE_TEST_SUITE_P(Servers, ContactServer, ::testing::ValuesIn(kServers), ServerName);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
