// The sync state file: every field survives, a damaged file is refused whole,
// and a failed write leaves the old state; the Sync tab's options file.
#include "support/syscall_faults.h"
#include "support/temp_folder.h"
#include "sync/sync_options.h"
#include "sync/sync_state.h"

#include <random>

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::sync;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// The second token is empty on purpose: its collection still has a row of its own, so a codec that
// drops empty tokens fails the round trip. The tests reuse this one state both as input and as
// stale content that a load has to clear.
SyncState sample() {
    SyncState s;
    s.tokens.push_back({"https://h/cal/", "http://radicale.org/ns/sync/1"});
    s.tokens.push_back({"https://h/empty/", ""});
    // All sixteen hex digits of this digest differ, so a digit lost or moved on the way changes
    // the value.
    s.entries.push_back({"https://h/cal/", "u1@x", "kd-1@kestrelday", "/cal/u1.ics", "\"e1\"",
                         0x0123456789abcdefull});
    // Every character the escapes cover, an empty field, a last field of 0.
    s.entries.push_back({"https://h/cal/", "a\tb\\c\nd\re", "", "/cal/x y.ics", "", 0});
    // The tab inside the ETag makes the skipped line need an escape too; unescaped it would read
    // as a fourth field.
    s.skipped.push_back({"https://h/cal/", "/cal/monthly.ics", "\"e\t9\""});
    s.books.push_back({"https://h/book/", "Caf\xc3\xa9 & friends"});
    return s;
}

TEST(SyncStateFile, FieldsRoundTripAndTheLayoutIsFixed) {
    const SyncState s = sample();
    const std::string bytes = EncodeSyncState(s);
    // The head line is 17 characters and its line feed, hence 18 bytes.
    EXPECT_EQ(bytes.substr(0, 18), "KESTRELDAY-SYNC 2\n");
    // A real tab, backslash, line feed or CR in a field becomes a two-character escape, so a raw
    // tab can only separate fields and a raw line feed can only end a line. The two places with
    // adjacent tabs are the empty third and fifth fields, and a digest of 0 still takes sixteen
    // digits.
    EXPECT_NE(
        bytes.find("E\thttps://h/cal/\ta\\tb\\\\c\\nd\\re\t\t/cal/x y.ics\t\t0000000000000000\n"),
        std::string::npos);
    EXPECT_NE(bytes.find("S\thttps://h/cal/\t/cal/monthly.ics\t\"e\\t9\"\n"), std::string::npos);
    EXPECT_NE(bytes.find("B\thttps://h/book/\tCaf\xc3\xa9 & friends\n"), std::string::npos);
    SyncState back;
    std::string error;
    ASSERT_TRUE(DecodeSyncState(bytes, back, error)) << error;
    EXPECT_EQ(back, s);

    // A file written before skipped resources and books were kept.
    const std::string v1 = "KESTRELDAY-SYNC 1\nT\tc\tt1\nE\tc\tu\tk\th\te\t0000000000000001\n";
    // `back` still holds the sample here, so the comparison with `want` also shows that decoding
    // replaces the old content instead of adding to it.
    ASSERT_TRUE(DecodeSyncState(v1, back, error)) << error;
    SyncState want;
    want.tokens.push_back({"c", "t1"});
    want.entries.push_back({"c", "u", "k", "h", "e", 1});
    EXPECT_EQ(back, want);
}

TEST(SyncStateFile, OneCollectionsPartIsReadAndReplacedAlone) {
    SyncState s = sample();
    // This row belongs to a third collection, so the count of 2 below proves that StateOf filters
    // by URL and does not hand out all three entries.
    s.entries.push_back({"https://h/other/", "o", "ko", "/other/o.ics", "\"o\"", 7});
    const CollectionState cal = StateOf(s, "https://h/cal/");
    EXPECT_EQ(cal.entries.size(), 2u);
    EXPECT_EQ(cal.skipped, std::vector<SyncSkip>{s.skipped[0]});
    EXPECT_EQ(cal.token, "http://radicale.org/ns/sync/1");
    EXPECT_EQ(StateOf(s, "https://h/book/").book, "Caf\xc3\xa9 & friends");

    CollectionState now;
    // The collection field is left empty because ReplaceCollection fills in the URL it is given;
    // the check on entries[0].collection depends on that.
    now.entries.push_back({"", "n", "kn", "/cal/n.ics", "\"n\"", 9});
    now.book = "Main";
    ReplaceCollection(s, "https://h/cal/", now);
    const CollectionState back = StateOf(s, "https://h/cal/");
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].collection, "https://h/cal/");
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_TRUE(back.token.empty()); // no T line for no token
    EXPECT_EQ(back.book, "Main");
    // The other collections as they were.
    EXPECT_EQ(StateOf(s, "https://h/other/").entries.size(), 1u);
    EXPECT_EQ(StateOf(s, "https://h/book/").book, "Caf\xc3\xa9 & friends");
    EXPECT_EQ(s.tokens.size(), 1u);
}

TEST(SyncStateFile, DamagedFilesAreRefusedWhole) {
    const std::string ok = EncodeSyncState(sample());
    const std::string entry = "E\tc\tu\tk\th\te\t0000000000000001\n";
    // The cases pin the grammar: an E line has six fields, T and B have two, S has three, and S
    // and B need version 2. A digest is exactly sixteen lower-case hex digits; "-000000000000001"
    // also has sixteen characters, so a check of the length alone, or a number parser that takes a
    // sign, would let it through.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other header", "KESTRELDAY-SYNC 3\n"},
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
        {"a skipped line in version 1", "KESTRELDAY-SYNC 1\nS\tc\th\te\n"},
        {"a book line in version 1", "KESTRELDAY-SYNC 1\nB\tc\tMain\n"},
        {"a skipped line of 2 fields", "KESTRELDAY-SYNC 2\nS\tc\th\n"},
        {"a skipped line of 4 fields", "KESTRELDAY-SYNC 2\nS\tc\th\te\tx\n"},
        {"a book line of 3 fields", "KESTRELDAY-SYNC 2\nB\tc\tMain\tx\n"},
        {"a bad escape in a book", "KESTRELDAY-SYNC 2\nB\tc\tMa\\in\n"},
    };
    for (const Case& c : cases) {
        // The output starts out filled, so the last check proves that a refusal empties it. A
        // caller never sees half a file or stale rows.
        SyncState out = sample();
        std::string error;
        EXPECT_FALSE(DecodeSyncState(c.bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out, SyncState{}) << c.what;
    }
    SyncState out;
    std::string error;
    // The same entry line under a proper head is accepted, which shows that the "CR LF lines" case
    // fails for its line end and not for its entry.
    EXPECT_TRUE(DecodeSyncState("KESTRELDAY-SYNC 1\n" + entry, out, error)) << error;
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].digest, 1u);
}

TEST(SyncStateFile, SavedInConfigAndLoadedBack) {
    test::TempProgramFolder folder;
    // Filled beforehand so that both a successful load without a file and a refused load have
    // something to clear. The two differ in their status: no file is a success, a damaged one is a
    // failure.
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
    // The error has to name the file, as the status is all that the caller gets to report.
    EXPECT_NE(s.error().find("kdsync.txt"), std::string::npos) << s.error();
    EXPECT_EQ(loaded, SyncState{});
}

TEST(SyncStateFile, AFailedWriteLeavesTheOldState) {
    test::TempProgramFolder folder;
    SyncState older;
    older.tokens.push_back({"c", "t1"});
    const fs::path file = folder.config() / "kdsync.txt";
    int failures = 0;
    // Each round fails one later system call of the save. If a save makes 3 calls, rounds 1 to 3
    // fail them in turn, and round 4 sees calls() return 3, less than 4, and leaves the loop. The
    // older state is saved again first, because a round that succeeded has replaced it.
    for (int at = 1;; ++at) {
        ASSERT_TRUE(SaveSyncState(folder.path(), older));
        Status s;
        {
            // The block ends the injected failure before the file is read back and before the next
            // round saves the older state.
            test::SyscallFault fault(at, test::SyscallFault::Mode::Fail);
            s = SaveSyncState(folder.path(), sample());
            if (fault.calls() < at) break; // every call has been failed once
        }
        // A call whose failure the store can go around (the link that keeps
        // the old file) may still succeed: then the new state is there whole.
        EXPECT_EQ(readFile(file), EncodeSyncState(s ? sample() : older)) << "call " << at;
        // The temporary file must be gone after a failed save as well as after a good one.
        EXPECT_FALSE(fs::exists(folder.config() / "kdsync.tmp")) << "call " << at;
        failures += !s;
    }
    // Without this the test could pass idly: if no call were intercepted, the loop would end in
    // its first round with 0 failures.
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
    // The server and the user are the user's own business, also when an
    // older file was readable by others.
    EXPECT_EQ(fs::status(folder.config() / "kdsyncsetup.txt").permissions(), fs::perms(0600));
    // The second save has to narrow the mode again; writing into the existing file in place would
    // keep 0644.
    fs::permissions(folder.config() / "kdsyncsetup.txt", fs::perms(0644));
    ASSERT_TRUE(SaveSyncSetup(folder.path(), setup));
    EXPECT_EQ(fs::status(folder.config() / "kdsyncsetup.txt").permissions(), fs::perms(0600));
    ASSERT_TRUE(LoadSyncSetup(folder.path(), loaded));
    EXPECT_EQ(loaded, setup);
    // The file is the head and exactly one line of two fields, ended by a line feed. `loaded`
    // holds the good setup when the loop starts, so the first case shows that a refusal clears it.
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
    // With no input the hash is the FNV-1a offset basis itself. Digests are stored in the state
    // file, so a changed function would no longer match those written earlier.
    EXPECT_EQ(RecordDigest(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(RecordDigest("a"), 0xaf63dc4c8601ec8cull);
    // The same two bytes in another order must give another digest, which a plain sum would not.
    EXPECT_NE(RecordDigest("ab"), RecordDigest("ba"));
}

} // namespace

TEST(SyncOptionsFile, SavedLoadedAndRefusedWhenDamaged) {
    test::TempProgramFolder folder;
    SyncOptions o;
    ASSERT_TRUE(LoadSyncOptions(folder.path(), o));
    EXPECT_EQ(o, SyncOptions{});
    o.everyMinutes = 15;
    o.collections = {"https://h/cal/", "https://h/book/"};
    // Tab, CR and LF in the result each turn into one space and are not escaped, so "\r\n" leaves
    // two spaces. This field therefore does not come back as it was set.
    o.lastResult = "Calendar \"cal\":\tSynced\r\n2 sent.";
    ASSERT_TRUE(SaveSyncOptions(folder.path(), o));
    EXPECT_EQ(readFile(folder.config() / "kdsyncopts.txt"),
              "KESTRELDAY-SYNC-OPTIONS 1\nevery\t15\nC\thttps://h/cal/\nC\thttps://h/book/\n"
              "last\tCalendar \"cal\": Synced  2 sent.\n");
    SyncOptions loaded;
    ASSERT_TRUE(LoadSyncOptions(folder.path(), loaded));
    o.lastResult = "Calendar \"cal\": Synced  2 sent."; // one line, as kept
    EXPECT_EQ(loaded, o);
    // These cases fix the order and the limits: one "every" line first, then C lines with a
    // non-empty address, then at most a "last" line whose text has no tab. Minutes of -1 and 1441,
    // one more than a day has, are refused.
    for (const char* bad :
         {"", "KESTRELDAY-SYNC-OPTIONS 1\n", "KESTRELDAY-SYNC-OPTIONS 2\nevery\t1\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t-1\n", "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1441\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1x\n", "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\nevery\t2\n", "KESTRELDAY-SYNC-OPTIONS 1\nC\tu\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\nC\t\n", "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\r\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\nlast\ta\nC\tu\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\nlast\ta\tb\n",
          "KESTRELDAY-SYNC-OPTIONS 1\nevery\t1\nX\ty\n"}) {
        writeFile(folder.config() / "kdsyncopts.txt", bad);
        EXPECT_FALSE(LoadSyncOptions(folder.path(), loaded)) << bad;
        EXPECT_EQ(loaded, SyncOptions{}) << bad;
    }
    // Random bytes after the head are read or refused, never more.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = "KESTRELDAY-SYNC-OPTIONS 1\nevery\t5\n";
        // Up to 39 bytes are added. The literal has 14 characters, so index 14 picks its closing
        // NUL and puts zero bytes into the mix; the letters can spell "C" and "last" lines.
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            bytes += "\t\n\rCalst 0123\\"[rng() % 15];
        SyncOptions r, back;
        if (!DecodeSyncOptions(bytes, r)) continue;
        // Accepted input need not be encoded to the same bytes, but what was read from it must
        // survive another encode and decode unchanged.
        ASSERT_TRUE(DecodeSyncOptions(EncodeSyncOptions(r), back)) << bytes;
        EXPECT_EQ(back, r);
    }
}
