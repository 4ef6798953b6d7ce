// What the store does when a call fails, a process dies inside a write, a
// file is read-only, damaged or huge: it never reports a success that is not
// on disk, never tears or drops a record, and says what it could not read.
#include "store/contact_store.h"
#include "store/deskslip_store.h"
#include "store/file_batch.h"
#include "store/held_item.h"
#include "store/problems.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/slot_file.h"
#include "support/kill_storm.h"
#include "support/ordinary_user.h"
#include "support/passthrough_storage.h"
#include "support/schedule_items.h"
#include "support/syscall_faults.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::SyscallFault;
using kd::test::writeFile;
using Call = kd::sys::Call;

namespace {

ScheduleItem item(const std::string& date, const std::string& text) {
    return test::MakeItem({.tag = date, .text = text});
}

std::string problemsText() {
    std::string out;
    for (const FileProblem& p : TakeFileProblems())
        out += p.text() + "\n";
    return out;
}

// Runs body in a child; returns its exit code, -1 when it was killed.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFileProblems();
        // Eleven records: the eleventh crosses the 4 KiB page boundary.
        for (int i = 1; i <= 11; ++i)
            ASSERT_TRUE(AppendItem(file, item("05-12-1999", "item " + std::to_string(i))));
        before = readFile(file);
    }
    void TearDown() override { ResetFileProblems(); }
    test::TempProgramFolder dir;
    fs::path file = MonthFilePath(dir.path(), "05-12-1999");
    std::string before;
};

TEST_F(StoreFaults, AFailedReadStopsEveryWriteThatDependsOnIt) {
    {
        // A delete whose read fails wrote back the short buffer: every record gone.
        test::FailingCall reads({Call::Read});
        EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
        // Take-out read zeros, deleted the real record and held the zeros.
        EXPECT_FALSE(TakeOutItem(dir.path(), 3, file));
    }
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));
    {
        // An append whose length cannot be seen wrote over record 1.
        test::FailingCall stat({Call::Stat, Call::Fstat});
        EXPECT_FALSE(AppendItem(file, item("05-12-1999", "more")));
        int n = -1;
        EXPECT_FALSE(CountStoredItems(file, n));
    }
    {
        test::FailingCall fstat({Call::Fstat});
        EXPECT_FALSE(AppendItem(file, item("05-12-1999", "more")));
        EXPECT_FALSE(TakeOutItem(dir.path(), 3, file));
    }
    EXPECT_EQ(readFile(file), before);
}

TEST_F(StoreFaults, AWriteOnlyFileIsNeverWipedByADelete) {
    if (test::RanAsOrdinaryUser()) return;
    // A month file that can be written but not read.
    ::chmod(file.c_str(), 0200);
    EXPECT_EQ(DeleteItemRecord(dir.path(), 1, file), DeleteResult::Failed);
    EXPECT_FALSE(TakeOutItem(dir.path(), 1, file));
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));
}

TEST_F(StoreFaults, AFailureAfterTheBytesAreWrittenTakesThemBack) {
    const ScheduleItem changed = item("05-12-1999", "changed");
    for (Call c : {Call::Fsync, Call::Close, Call::Unlink}) {
        {
            test::FailingCall failing({c});
            EXPECT_FALSE(WriteItem(file, 11, changed)) << sys::callName(c);
            EXPECT_FALSE(AppendItem(file, changed)) << sys::callName(c);
        }
        EXPECT_EQ(readFile(file), before) << sys::callName(c);
        // A journal whose removal failed is cleared by the next recovery.
        ASSERT_TRUE(storage().recover(dir.data()));
        EXPECT_EQ(readFile(file), before) << sys::callName(c);
        EXPECT_FALSE(fs::exists(dir.data() / kJournalName)) << sys::callName(c);
    }
    // The retry adds the record once.
    ASSERT_TRUE(AppendItem(file, changed));
    EXPECT_EQ(CountItems(file), 12);
}

TEST_F(StoreFaults, AFolderSyncThatFailsIsAFailureAndTheFileStaysAsItWas) {
    // The folder's fsync comes after the rename: the old file goes back.
    int fsyncs = 0;
    {
        SyscallFault count;
        ASSERT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Deleted);
    }
    writeFile(file, before);
    struct LastFsync final : sys::Hook {
        int* n;
        int failAt;
        int before(Call c, std::size_t*) override {
            return c == Call::Fsync && ++*n == failAt ? EIO : 0;
        }
    };
    LastFsync probe;
    probe.n = &fsyncs;
    probe.failAt = 0;
    sys::setHook(&probe);
    DeleteItemRecord(dir.path(), 2, file);
    sys::setHook(nullptr);
    ASSERT_GE(fsyncs, 2);
    writeFile(file, before);
    LastFsync failing;
    int n = 0;
    failing.n = &n;
    failing.failAt = fsyncs; // the folder's
    sys::setHook(&failing);
    EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
    sys::setHook(nullptr);
    EXPECT_EQ(readFile(file), before);
}

// Lets the first replacement through and refuses every later one, the
// putting back of the first included.
struct OnlyTheFirstReplacement final : test::PassThroughStorage {
    int replacements = 0;
    Status replace(const fs::path& t, std::string_view d, const fs::path& s) override {
        if (++replacements > 1) return Status::Fail("the disk is full");
        return PassThroughStorage::replace(t, d, s);
    }
};

TEST_F(StoreFaults, ABatchThatCannotPutAFileBackNamesIt) {
    const fs::path june = MonthFilePath(dir.path(), "06-12-1999");
    writeFile(june, item("06-12-1999", "june").encode());
    FileBatch batch;
    std::string* may = nullptr;
    std::string* other = nullptr;
    ASSERT_TRUE(batch.load(file, ScheduleItem::kSize, may));
    ASSERT_TRUE(batch.load(june, ScheduleItem::kSize, other));
    may->replace(0, ScheduleItem::kSize, item("05-12-1999", "changed").encode());
    *other += item("06-12-1999", "added").encode();
    Status s;
    {
        OnlyTheFirstReplacement full;
        s = batch.commit(dir.data() / "tempxxxx");
    }
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("the disk is full"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(file.string() + " keeps the new changes"), std::string::npos)
        << s.error();
    EXPECT_EQ(readFile(june), item("06-12-1999", "june").encode());
}

TEST_F(StoreFaults, AReadOnlyFileIsNotRewrittenAndAReplacementKeepsTheMode) {
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
    EXPECT_FALSE(WriteItem(file, 1, item("05-12-1999", "x")));
    EXPECT_FALSE(AppendItem(file, item("05-12-1999", "x")));
    EXPECT_FALSE(TakeOutItem(dir.path(), 1, file));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(modeOf(file), 0444u);
    EXPECT_FALSE(fs::exists(HeldItemPath(dir.path())));

    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Deleted);
    EXPECT_EQ(modeOf(file), 0640u);
}

TEST_F(StoreFaults, AHeldRecordWithoutAValidDateIsKeptAsideAndNamesNoFile) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string("\x01\x7f/../x\xff", 8) + std::string(384, 'q')},
        {"never written", std::string(392, '\0')},
        {"impossible date", item("13-45-2026", "odd").encode()},
        {"unknown weekday", item("EVERYXYZ", "odd").encode()},
        {"short", item("05-12-1999", "short").encode().substr(0, 200)},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(dir.data()))
            if (e.path() != file) fs::remove(e.path());
        writeFile(HeldItemPath(dir.path()), c.bytes);
        bool back = true;
        ASSERT_TRUE(PutBackHeldItem(dir.path(), &back)) << c.name;
        EXPECT_FALSE(back) << c.name;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.data()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"dsch051999.vqd", "temp-kept.vqd"})) << c.name;
        EXPECT_EQ(readFile(dir.data() / "temp-kept.vqd"), c.bytes) << c.name;
        EXPECT_EQ(readFile(file), before);
        const std::string told = problemsText();
        EXPECT_NE(told.find("temp.vqd"), std::string::npos) << c.name;
        EXPECT_NE(told.find("kept aside as temp-kept.vqd"), std::string::npos) << c.name;
        ResetFileProblems();
    }
    // A valid one goes home.
    writeFile(HeldItemPath(dir.path()), item("EVERYWED", "weekly").encode());
    bool back = false;
    ASSERT_TRUE(PutBackHeldItem(dir.path(), &back));
    EXPECT_TRUE(back);
    EXPECT_EQ(CountItems(RecurringFilePath(dir.path())), 1);
}

TEST_F(StoreFaults, AHugeFileIsRefusedUnreadAndReportedOnce) {
    // Sparse: 2 GB on paper, nothing on disk.
    {
        int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_EQ(::ftruncate(fd, 2'000'000'000LL), 0);
        ::close(fd);
    }
    // Refused unread: not a byte of it is asked for.
    struct ReadBytes final : sys::Hook {
        std::size_t asked = 0;
        int before(Call c, std::size_t* len) override {
            if (c == Call::Read && len) asked += *len;
            return 0;
        }
    } reads;
    sys::Hook* previous = sys::setHook(&reads);
    EXPECT_TRUE(ReadAllItems(file).empty());
    EXPECT_TRUE(ItemsOnDate(dir.path(), {1999, 5, 12}).empty());
    EXPECT_EQ(DeleteItemRecord(dir.path(), 1, file), DeleteResult::Failed);
    sys::setHook(previous);
    EXPECT_EQ(reads.asked, 0u);
    const std::string told = problemsText();
    EXPECT_NE(told.find("dsch051999.vqd: is far too large to be a data file; not read."),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << "once: " << told;
    // One record still reads in place.
    EXPECT_EQ(ReadItem(file, 1).description(), "item 1");
}

TEST_F(StoreFaults, DamagedDataAndSettingsFilesAreReportedOnceNamingWhatWasDone) {
    writeFile(file, before + "torn");
    const fs::path slots = dir.config() / "tbar.vqc";
    writeFile(slots, std::string("\x01\x00\x02", 3));
    fs::create_directories(dir.data() / "dsch061999.vqd");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadAllItems(file).size(), 11u);
        (void)SlotFile(slots).read(1, 7);
        EXPECT_TRUE(ReadAllItems(MonthFilePath(dir.path(), "06-01-1999")).empty());
    }
    EXPECT_EQ(problemsText(),
              file.string() +
                  ": ends in a partial record (4 bytes); read as far as it is whole.\n" +
                  slots.string() + ": is shorter than its settings; defaults used.\n" +
                  MonthFilePath(dir.path(), "06-01-1999").string() +
                  ": is a link, a folder or other non-file; nothing shown from it.\n");
    // A fresh, empty settings file is no problem.
    writeFile(slots, "");
    (void)SlotFile(slots).read(1, 7);
    EXPECT_EQ(problemsText(), "");
}

namespace {

// One store operation and what the file must hold after it succeeded.
struct Operation {
    const char* name;
    std::function<bool(const fs::path& folder, const fs::path& file)> run;
    // Held in data\temp.vqd before the operation runs, when anything.
    std::string held;
};

const std::string kHeld = item("05-12-1999", "held for editing").encode();

ContactRecord contact(const std::string& first, const std::string& last) {
    ContactRecord c;
    c[ContactRecord::FirstName] = first;
    c[ContactRecord::LastName] = last;
    c[ContactRecord::BookName] = kMainBook;
    return c;
}

// Three contacts (the third crosses the 4 KiB page boundary) and two Deskslips.
std::string contactsBefore() {
    return contact("Ann", "Lee").encode() + contact("Bob", "Ray").encode() +
           contact("Cy", "Day").encode();
}
DeskslipRecord deskslip(const std::string& text) {
    DeskslipRecord d;
    d.text = text;
    return d;
}
std::string deskslipsBefore() {
    return deskslip("first").encode() + deskslip("second").encode();
}

std::vector<Operation> operations() {
    return {
        {"overwrite across a page",
         [](const fs::path&, const fs::path& f) {
             return WriteItem(f, 11, item("05-12-1999", std::string(200, 'N'))).ok();
         },
         ""},
        {"append",
         [](const fs::path&, const fs::path& f) {
             return AppendItem(f, item("05-12-1999", "appended")).ok();
         },
         ""},
        {"delete",
         [](const fs::path& d, const fs::path& f) {
             return DeleteItemRecord(d, 2, f) == DeleteResult::Deleted;
         },
         ""},
        {"take out", [](const fs::path& d, const fs::path& f) { return TakeOutItem(d, 4, f).ok(); },
         ""},
        {"slot write",
         [](const fs::path& d, const fs::path&) {
             return SlotFile(d / "config" / "tbar.vqc").write(3, {7, 8, 9}).ok();
         },
         ""},
        {"put back", [](const fs::path& d, const fs::path&) { return PutBackHeldItem(d).ok(); },
         kHeld},
        {"contact overwrite across a page",
         [](const fs::path& d, const fs::path&) {
             // As the card saves: the record it was read with must still be there.
             const ContactStore store(ContactFilePathIn(d), d);
             ContactRecord held;
             std::string raw;
             return store.ReadContact(3, held, &raw).ok() &&
                    store.WriteContactIfUnchanged(3, raw, contact("Cy", "Dayton")) ==
                        ContactStore::WriteResult::Written;
         },
         ""},
        {"contact delete",
         [](const fs::path& d, const fs::path&) {
             return ContactStore(ContactFilePathIn(d), d).DeleteContact(2).ok();
         },
         ""},
        {"streamed replacement",
         [](const fs::path&, const fs::path& f) {
             // Pieces larger and smaller than one write, made as they are written.
             return storage()
                 .replaceStreamed(f, fs::path(f).concat(".part"), 0600,
                                  [](const Storage::ChunkWriter& write) {
                                      for (char c : {'a', 'b', 'c'})
                                          if (Status s = write(std::string(300u << 10, c)); !s)
                                              return s;
                                      return write("end");
                                  })
                 .ok();
         },
         ""},
        {"Deskslip append",
         [](const fs::path& d, const fs::path&) {
             // A success names the record written, never 0 or a guess.
             int n = 0;
             return AppendDeskslip(d, deskslip("third"), &n).ok() && n == 3;
         },
         ""},
    };
}

} // namespace

// Every call of the storage while it lives, in order; answer (when set)
// chooses the errno a call fails with.
struct CallLog final : sys::Hook {
    CallLog() : previous(sys::setHook(this)) {}
    ~CallLog() override { sys::setHook(previous); }
    int before(Call c, std::size_t*) override {
        calls.push_back(c);
        return answer ? answer(c) : 0;
    }
    std::vector<Call> calls;
    std::function<int(Call)> answer;
    sys::Hook* previous;
};

// The journal is on the disk before the first byte of the data file changes:
// written, synced, closed and its folder synced, in that order.
TEST_F(StoreFaults, TheJournalIsSyncedBeforeTheDataIsWritten) {
    const std::vector<Operation> journaled = {operations()[0], operations()[1]};
    for (const Operation& op : journaled) {
        writeFile(file, before);
        CallLog log;
        ASSERT_TRUE(op.run(dir.path(), file)) << op.name;
        const auto journalWrite = std::find(log.calls.begin(), log.calls.end(), Call::Write);
        ASSERT_NE(journalWrite, log.calls.end()) << op.name;
        const auto dataWrite = std::find(journalWrite + 1, log.calls.end(), Call::Write);
        ASSERT_NE(dataWrite, log.calls.end()) << op.name;
        std::vector<Call> between;
        for (auto c = journalWrite + 1; c != dataWrite; ++c)
            if (*c == Call::Fsync || *c == Call::Close) between.push_back(*c);
        EXPECT_EQ(between, (std::vector<Call>{Call::Fsync, Call::Close, Call::Fsync, Call::Close}))
            << op.name;
    }
}

// A write that failed and could not be undone either leaves its journal: a
// read of that folder replays it first, and never shows the half-made write.
TEST_F(StoreFaults, AReadAfterAFailedUndoSeesTheOldBytes) {
    {
        CallLog log;
        int writes = 0;
        log.answer = [&](Call c) {
            if (c == Call::Write) ++writes;
            // The journal and the data go through; the data's flush and the
            // undo's write do not.
            return (c == Call::Fsync && writes >= 2) || (c == Call::Write && writes > 2) ? EIO : 0;
        };
        ASSERT_FALSE(WriteItem(file, 11, item("05-12-1999", std::string(200, 'N'))));
    }
    ASSERT_TRUE(fs::exists(dir.data() / kJournalName)) << "the undo was not refused";
    ASSERT_NE(readFile(file), before) << "the data write never came";
    std::string seen;
    ASSERT_TRUE(storage().readAll(file, seen));
    EXPECT_EQ(seen, before);
    EXPECT_FALSE(fs::exists(dir.data() / kJournalName));
}

// Every call of every operation is failed, shortened, or the process killed
// there; after start-up's recovery the files hold the old state or, only when
// success was reported (or the kill came after the last change), the new one.
TEST_F(StoreFaults, EveryCallOfEveryOperationFailedShortenedOrKilled) {
    const fs::path slots = dir.config() / "tbar.vqc";
    const std::string slotsBefore(20, '\x05');
    const fs::path contacts = ContactFilePathIn(dir.path());
    const fs::path deskslips = DeskslipFilePath(dir.path());
    auto reset = [&](const Operation& op) {
        writeFile(file, before);
        writeFile(slots, slotsBefore);
        writeFile(contacts, contactsBefore());
        writeFile(deskslips, deskslipsBefore());
        fs::remove(HeldItemPath(dir.path()));
        if (!op.held.empty()) writeFile(HeldItemPath(dir.path()), op.held);
        fs::remove(dir.data() / kJournalName);
        fs::remove(dir.config() / kJournalName);
    };
    // The held record plus the month file: the item is in one of them, whole.
    auto snapshot = [&] {
        return readFile(file) + "|" + readFile(HeldItemPath(dir.path())) + "|" + readFile(slots) +
               "|" + readFile(contacts) + "|" + readFile(deskslips);
    };
    int cases = 0;
    for (const Operation& op : operations()) {
        reset(op);
        const std::string old = snapshot();
        int calls = 0;
        {
            SyscallFault count;
            ASSERT_TRUE(op.run(dir.path(), file)) << op.name;
            calls = count.calls();
        }
        const std::string done = snapshot();
        // Take-out copies the record out before it deletes it, put-back
        // appends it before it empties the held file: a kill between the two
        // leaves it in both places, never in neither.
        std::string between = old;
        const std::string others = "|" + contactsBefore() + "|" + deskslipsBefore();
        if (std::string(op.name) == "take out")
            between = before + "|" + before.substr(3 * 392, 392) + "|" + slotsBefore + others;
        if (std::string(op.name) == "put back")
            between = before + kHeld + "|" + kHeld + "|" + slotsBefore + others;
        ASSERT_NE(done, old) << op.name;
        ASSERT_GT(calls, 3) << op.name;
        for (int at = 1; at <= calls; ++at) {
            for (auto mode :
                 {SyscallFault::Mode::Fail, SyscallFault::Mode::Short, SyscallFault::Mode::Kill}) {
                reset(op);
                int code = inChild([&] {
                    SyscallFault fault(at, mode);
                    return op.run(dir.path(), file) ? 0 : 1;
                });
                ASSERT_TRUE(storage().recover(dir.data()));
                ASSERT_TRUE(storage().recover(dir.config()));
                const std::string now = snapshot();
                const std::string where = std::string(op.name) + ", call " + std::to_string(at) +
                                          ", mode " + std::to_string(static_cast<int>(mode));
                if (code == 0)
                    EXPECT_EQ(now, done) << where << ": success reported";
                else if (code == 1)
                    EXPECT_EQ(now, old) << where << ": failure reported";
                else
                    EXPECT_TRUE(now == old || now == done || now == between) << where << ": killed";
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 100);
}

TEST_F(StoreFaults, AKillStormTearsNoRecordAndLeavesNoPartialTail) {
    // In memory (tmpfs) a killed write is torn far more often than on a disk:
    // 180 against 3 in 10,000 kills of a bare pwrite.
    fs::path root = dir.path();
    std::string shm = "/dev/shm/kd-storm-XXXXXX";
    const bool inMemory = fs::is_directory("/dev/shm") && ::mkdtemp(shm.data());
    if (inMemory) {
        root = shm;
        fs::create_directories(root / "data");
    }
    const test::StormResult r = test::RunKillStorm(root, 500, 20261222);
    if (inMemory) fs::remove_all(root);
    EXPECT_EQ(r.kills, 500);
    EXPECT_EQ(r.torn, 0);
    EXPECT_EQ(r.partialTails, 0);
    EXPECT_EQ(r.lost, 0);
}

TEST_F(StoreFaults, ARecoveryCutShortAtAnyCallIsFinishedByTheNext) {
    // A run killed half-way through writing record 11 over its old bytes.
    const fs::path journal = dir.data() / kJournalName;
    std::string torn, kept;
    for (int at = 1; at < 40 && kept.empty(); ++at) {
        writeFile(file, before);
        inChild([&] {
            SyscallFault fault(at, SyscallFault::Mode::Kill);
            return WriteItem(file, 11, item("05-12-1999", std::string(200, 'K'))).ok() ? 0 : 1;
        });
        if (fs::exists(journal) && readFile(file) != before) {
            torn = readFile(file);
            kept = readFile(journal);
        }
        fs::remove(journal);
    }
    ASSERT_FALSE(kept.empty()) << "no kill left a torn record";
    int calls = 0;
    {
        writeFile(file, torn);
        writeFile(journal, kept);
        SyscallFault count;
        ASSERT_TRUE(storage().recover(dir.data()));
        calls = count.calls();
        ASSERT_EQ(readFile(file), before);
    }
    for (int at = 1; at <= calls; ++at) {
        for (auto mode :
             {SyscallFault::Mode::Fail, SyscallFault::Mode::Short, SyscallFault::Mode::Kill}) {
            writeFile(file, torn);
            writeFile(journal, kept);
            inChild([&] {
                SyscallFault fault(at, mode);
                return storage().recover(dir.data()).ok() ? 0 : 1;
            });
            ASSERT_TRUE(storage().recover(dir.data())) << "call " << at;
            EXPECT_EQ(readFile(file), before) << "call " << at;
            EXPECT_FALSE(fs::exists(journal)) << "call " << at;
        }
    }
}
