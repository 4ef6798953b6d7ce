// The sync state file: every field survives, a damaged file is refused whole,
// and a failed write leaves the old state.
#include "support/syscall_faults.h"
#include "support/temp_folder.h"
#include "sync/sync_state.h"

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

SyncState sample() {
    SyncState s;
    s.tokens.push_back({"https://h/cal/", "http://radicale.org/ns/sync/1"});
    s.tokens.push_back({"https://h/empty/", ""});
    s.entries.push_back({"https://h/cal/", "u1@x", "kd-1@kestrelday", "/cal/u1.ics", "\"e1\"",
                         0x0123456789abcdefull});
    // Every character the escapes cover, an empty field, a last field of 0.
    s.entries.push_back({"https://h/cal/", "a\tb\\c\nd\re", "", "/cal/x y.ics", "", 0});
    return s;
}

TEST(SyncStateFile, FieldsRoundTripAndTheLayoutIsFixed) {
    const SyncState s = sample();
    const std::string bytes = EncodeSyncState(s);
    EXPECT_EQ(bytes.substr(0, 18), "KESTRELDAY-SYNC 1\n");
    EXPECT_NE(
        bytes.find("E\thttps://h/cal/\ta\\tb\\\\c\\nd\\re\t\t/cal/x y.ics\t\t0000000000000000\n"),
        std::string::npos);
    SyncState back;
    std::string error;
    ASSERT_TRUE(DecodeSyncState(bytes, back, error)) << error;
    EXPECT_EQ(back, s);
}

TEST(SyncStateFile, DamagedFilesAreRefusedWhole) {
    const std::string ok = EncodeSyncState(sample());
    const std::string entry = "E\tc\tu\tk\th\te\t0000000000000001\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other header", "KESTRELDAY-SYNC 2\n"},
        {"no line end", ok.substr(0, ok.size() - 1)},
        {"unknown kind", "KESTRELDAY-SYNC 1\nX\ta\n"},
        {"kind without tab", "KESTRELDAY-SYNC 1\nEc\n"},
        {"too few fields", "KESTRELDAY-SYNC 1\nE\tc\tu\tk\th\t0000000000000001\n"},
        {"too many fields", "KESTRELDAY-SYNC 1\nT\ta\tb\tc\n"},
        {"bad escape", "KESTRELDAY-SYNC 1\nT\ta\\x\tb\n"},
        {"escape at end", "KESTRELDAY-SYNC 1\nT\ta\tb\\\n"},
        {"short digest", "KESTRELDAY-SYNC 1\nE\tc\tu\tk\th\te\t001\n"},
        {"upper-case digest", "KESTRELDAY-SYNC 1\nE\tc\tu\tk\th\te\t000000000000000A\n"},
        {"signed digest", "KESTRELDAY-SYNC 1\nE\tc\tu\tk\th\te\t-000000000000001\n"},
        {"CR LF lines", "KESTRELDAY-SYNC 1\r\n" + entry},
    };
    for (const Case& c : cases) {
        SyncState out = sample();
        std::string error;
        EXPECT_FALSE(DecodeSyncState(c.bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out, SyncState{}) << c.what;
    }
    SyncState out;
    std::string error;
    EXPECT_TRUE(DecodeSyncState("KESTRELDAY-SYNC 1\n" + entry, out, error)) << error;
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].digest, 1u);
}

TEST(SyncStateFile, SavedInConfigAndLoadedBack) {
    test::TempProgramFolder folder;
    SyncState loaded = sample();
    ASSERT_TRUE(LoadSyncState(folder.path(), loaded)); // no file: the first sync
    EXPECT_EQ(loaded, SyncState{});
    ASSERT_TRUE(SaveSyncState(folder.path(), sample()));
    EXPECT_EQ(readFile(folder.config() / "kdsync.txt"), EncodeSyncState(sample()));
    ASSERT_TRUE(LoadSyncState(folder.path(), loaded));
    EXPECT_EQ(loaded, sample());

    writeFile(folder.config() / "kdsync.txt", "KESTRELDAY-SYNC 1\nQ\n");
    const Status s = LoadSyncState(folder.path(), loaded);
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("kdsync.txt"), std::string::npos) << s.error();
    EXPECT_EQ(loaded, SyncState{});
}

TEST(SyncStateFile, AFailedWriteLeavesTheOldState) {
    test::TempProgramFolder folder;
    SyncState older;
    older.tokens.push_back({"c", "t1"});
    const fs::path file = folder.config() / "kdsync.txt";
    int failures = 0;
    for (int at = 1;; ++at) {
        ASSERT_TRUE(SaveSyncState(folder.path(), older));
        Status s;
        {
            test::SyscallFault fault(at, test::SyscallFault::Mode::Fail);
            s = SaveSyncState(folder.path(), sample());
            if (fault.calls() < at) break; // every call has been failed once
        }
        // A call whose failure the store can go around (the link that keeps
        // the old file) may still succeed: then the new state is there whole.
        EXPECT_EQ(readFile(file), EncodeSyncState(s ? sample() : older)) << "call " << at;
        EXPECT_FALSE(fs::exists(folder.config() / "kdsync.tmp")) << "call " << at;
        failures += !s;
    }
    EXPECT_GT(failures, 5);
}

TEST(SyncSetupFile, SavedLoadedAndRefusedWhenDamaged) {
    test::TempProgramFolder folder;
    SyncSetup setup{"https://dav.example.com/a b/", "ann\tlee"};
    SyncSetup loaded{"x", "y"};
    ASSERT_TRUE(LoadSyncSetup(folder.path(), loaded));
    EXPECT_EQ(loaded, SyncSetup{});
    ASSERT_TRUE(SaveSyncSetup(folder.path(), setup));
    EXPECT_EQ(readFile(folder.config() / "kdsyncsetup.txt"),
              "KESTRELDAY-SYNC-SETUP 1\nhttps://dav.example.com/a b/\tann\\tlee\n");
    ASSERT_TRUE(LoadSyncSetup(folder.path(), loaded));
    EXPECT_EQ(loaded, setup);
    for (const char* bad : {"", "KESTRELDAY-SYNC-SETUP 1\n", "KESTRELDAY-SYNC-SETUP 1\nu\n",
                            "KESTRELDAY-SYNC-SETUP 1\nu\tv\tw\n", "KESTRELDAY-SYNC-SETUP 1\nu\tv",
                            "KESTRELDAY-SYNC-SETUP 1\nu\tv\n\n", "KESTRELDAY-SYNC-SETUP 2\nu\tv\n",
                            "KESTRELDAY-SYNC-SETUP 1\nu\\q\tv\n"}) {
        writeFile(folder.config() / "kdsyncsetup.txt", bad);
        EXPECT_FALSE(LoadSyncSetup(folder.path(), loaded)) << bad;
        EXPECT_EQ(loaded, SyncSetup{}) << bad;
    }
}

TEST(SyncStateFile, DigestIsFnv1a64) {
    EXPECT_EQ(RecordDigest(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(RecordDigest("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_NE(RecordDigest("ab"), RecordDigest("ba"));
}

} // namespace
