// The change detection and the conflict rule as tables: a record known by its
// digest, an edit paired by the mapping's UID, the server known by ETag.
#include "sync/sync_plan.h"

#include <gtest/gtest.h>

using namespace kd::sync;

namespace {

const SyncEntry kKnown{"c", "u1", "k1", "/c/u1.ics", "e1", 10};

TEST(SyncPlan, OneKnownRecordOnBothSides) {
    const std::vector<LocalEntry> same{{"k1", 10}}, edited{{"k1", 11}}, gone{};
    const std::vector<RemoteEntry> rSame{{"/c/u1.ics", "e1", "", 0}},
        rChanged{{"/c/u1.ics", "e2", "u1", 20}}, rGone{};
    struct Case {
        const char* what;
        std::vector<LocalEntry> local;
        std::vector<RemoteEntry> remote;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing changed", same, rSame, {}},
        {"changed there", same, rChanged, {{Action::PullUpdate, 0, 0, 0}}},
        {"deleted there", same, rGone, {{Action::PullDelete, 0, 0, -1}}},
        {"edited here", edited, rSame, {{Action::PushUpdate, 0, 0, 0}}},
        {"edited on both sides", edited, rChanged, {{Action::Conflict, 0, 0, 0}}},
        // The edit is kept and goes back as a new resource.
        {"edited here, deleted there", edited, rGone, {{Action::PushCreate, 0, 0, -1}}},
        {"deleted here", gone, rSame, {{Action::PushDelete, -1, 0, 0}}},
        // The server's change is not lost: the record comes back.
        {"deleted here, changed there", gone, rChanged, {{Action::PullCreate, -1, 0, 0}}},
        {"deleted on both sides", gone, rGone, {{Action::Forget, -1, 0, -1}}},
        // Another ETag for the same content (a server that rewrote it).
        {"new ETag, same record",
         same,
         {{"/c/u1.ics", "e2", "u1", 10}},
         {{Action::Adopt, 0, 0, 0}}},
        {"the same edit on both sides",
         edited,
         {{"/c/u1.ics", "e2", "u1", 11}},
         {{Action::Adopt, 0, 0, 0}}},
        // An edit that changes the mapping's UID (the text) is no edit of k1.
        {"edited text here",
         {{"k9", 12}},
         rSame,
         {{Action::PushDelete, -1, 0, 0}, {Action::PushCreate, 0, -1, -1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanSync(c.local, {kKnown}, c.remote), c.steps) << c.what;
}

TEST(SyncPlan, NewRecordsOnEitherSide) {
    struct Case {
        const char* what;
        std::vector<LocalEntry> local;
        std::vector<RemoteEntry> remote;
        std::vector<Step> steps;
    } cases[] = {
        {"new here", {{"k1", 10}}, {}, {{Action::PushCreate, 0, -1, -1}}},
        {"new there", {}, {{"/c/x.ics", "e", "x", 5}}, {{Action::PullCreate, -1, -1, 0}}},
        // Another copy of the program pushed the same record, or the state was lost.
        {"the same on both sides",
         {{"k1", 10}},
         {{"/c/k1.ics", "e", "k1", 10}},
         {{Action::Adopt, 0, -1, 0}}},
        {"one UID, two versions",
         {{"k1", 10}},
         {{"/c/k1.ics", "e", "k1", 11}},
         {{Action::Conflict, 0, -1, 0}}},
        {"different UIDs",
         {{"k1", 10}},
         {{"/c/k2.ics", "e", "k2", 10}},
         {{Action::PullCreate, -1, -1, 0}, {Action::PushCreate, 0, -1, -1}}},
        // A resource not fetched has no UID and pairs with nothing.
        {"no UID read",
         {{"k1", 10}},
         {{"/c/k1.ics", "e", "", 0}},
         {{Action::PullCreate, -1, -1, 0}, {Action::PushCreate, 0, -1, -1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanSync(c.local, {}, c.remote), c.steps) << c.what;
}

TEST(SyncPlan, EqualRecordsCountOneEach) {
    // Two equal records known, three now: one is new. Two known, one now: one
    // was deleted (the later state entry, as the first keeps the record).
    const SyncEntry a{"c", "u1", "k1", "/c/1.ics", "e1", 10},
        b{"c", "u2", "k1-2", "/c/2.ics", "e2", 10};
    const std::vector<RemoteEntry> remote{{"/c/1.ics", "e1", "", 0}, {"/c/2.ics", "e2", "", 0}};
    EXPECT_EQ(PlanSync({{"k1", 10}, {"k1-2", 10}, {"k1-3", 10}}, {a, b}, remote),
              (std::vector<Step>{{Action::PushCreate, 2, -1, -1}}));
    EXPECT_EQ(PlanSync({{"k1", 10}}, {a, b}, remote),
              (std::vector<Step>{{Action::PushDelete, -1, 1, 1}}));
}

TEST(SyncPlan, AnEditPairsOnlyWithARecordNoEntryAccountsFor) {
    // k1 ticked done (new digest, same key) while an unchanged k1 copy stays:
    // the unchanged copy keeps its entry, the other is the edit.
    const SyncEntry a{"c", "u1", "k1", "/c/1.ics", "e1", 10},
        b{"c", "u2", "k1", "/c/2.ics", "e2", 20};
    const std::vector<RemoteEntry> remote{{"/c/1.ics", "e1", "", 0}, {"/c/2.ics", "e2", "", 0}};
    EXPECT_EQ(PlanSync({{"k1", 21}, {"k1", 10}}, {a, b}, remote),
              (std::vector<Step>{{Action::PushUpdate, 0, 1, 1}}));
}

TEST(SyncPlan, EveryInputInAtMostOneStep) {
    // A mixed collection: each local, state and remote index appears once at most.
    std::vector<SyncEntry> state;
    std::vector<LocalEntry> local;
    std::vector<RemoteEntry> remote;
    for (int i = 0; i < 30; ++i) {
        const std::string k = "k" + std::to_string(i), h = "/c/" + k;
        state.push_back({"c", k, k, h, "e", static_cast<std::uint64_t>(i)});
        if (i % 3 != 0) local.push_back({k, static_cast<std::uint64_t>(i % 3 == 1 ? i : 100 + i)});
        if (i % 5 != 0)
            remote.push_back({h, i % 2 ? "e" : "f", k, static_cast<std::uint64_t>(200 + i)});
    }
    local.push_back({"new", 999});
    remote.push_back({"/c/new2", "e", "new2", 1});
    // Two entries of a damaged state naming one resource, both records edited
    // here: the resource goes with one of them, never with both.
    for (const char* k : {"t1", "t2"}) {
        state.push_back({"c", k, k, "/c/twice", "e", 500});
        local.push_back({k, 600});
    }
    remote.push_back({"/c/twice", "e", "t1", 700});
    std::vector<int> seenL(local.size()), seenS(state.size()), seenR(remote.size());
    for (const Step& s : PlanSync(local, state, remote)) {
        if (s.local >= 0) {
            EXPECT_EQ(++seenL[s.local], 1);
        }
        if (s.state >= 0) {
            EXPECT_EQ(++seenS[s.state], 1);
        }
        if (s.remote >= 0) {
            EXPECT_EQ(++seenR[s.remote], 1);
        }
    }
    EXPECT_EQ(seenL.back(), 1);
    EXPECT_EQ(seenR.back(), 1);
}

} // namespace
