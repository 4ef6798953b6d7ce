// Writes that fail, or a process that dies mid-write, never leave a damaged file.
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "support/faulty_storage.h"
#include "support/ordinary_user.h"
#include "support/passthrough_storage.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Runs body in a child whose files may not grow past limit bytes; returns the
// child's exit code.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class Durability : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(AppendItem(
                file, test::MakeItem({.tag = "05-12-1999", .text = "item " + std::to_string(i)})));
        before = readFile(file);
    }
    test::TempProgramFolder dir;
    fs::path file = MonthFilePath(dir.path(), "05-12-1999");
    std::string before;
};

// A delete and an import put a new file in place of the old one; it keeps the
// old one's permissions, and a new file gets the usual ones.
TEST_F(Durability, AReplacedFileKeepsItsPermissions) {
    for (fs::perms p : {fs::perms::owner_read | fs::perms::owner_write,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        fs::permissions(file, p);
        ASSERT_EQ(DeleteItemRecord(dir.path(), 1, file), DeleteResult::Deleted);
        EXPECT_EQ(fs::status(file).permissions(), p);
    }
    const fs::path fresh = dir.path() / "data" / "fresh.vqd";
    ASSERT_TRUE(storage().replace(fresh, "x", dir.path() / "data" / ".fresh"));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::owner_all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Durability, FullDiskAppendFailsAndLeavesTheFileWhole) {
    // Room for the three records but not a fourth.
    int code = withFileSizeLimit(3 * 392 + 100, [&] {
        return AppendItem(file, test::MakeItem({.tag = "05-12-1999", .text = "fourth"})) ? 0 : 1;
    });
    EXPECT_EQ(code, 1) << "the failed append must be reported";
    EXPECT_EQ(readFile(file), before);
}

TEST_F(Durability, FullDiskDeleteFailsAndLeavesTheFileWhole) {
    int code = withFileSizeLimit(
        392, [&] { return DeleteItemRecord(dir.path(), 1, file) == DeleteResult::Failed ? 1 : 0; });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(dir.path() / "tempxxx1"));
}

TEST_F(Durability, ReadOnlyFolderDeleteFailsAndLeavesTheFileWhole) {
    if (test::RanAsOrdinaryUser()) return;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readFile(file), before);
}

TEST_F(Durability, ScratchFileThatCannotBeMadeFailsTheDeleteAndLeavesTheFileWhole) {
    // A folder in the scratch file's place: the scratch cannot be written,
    // for root as for anyone.
    fs::create_directories(dir.path() / "tempxxx1" / "inside");
    EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(fs::is_directory(dir.path() / "tempxxx1" / "inside"));
}

TEST_F(Durability, FailedWriteOfAnyStepIsReportedAndChangesNothing) {
    {
        test::FaultyStorage faulty(1);
        EXPECT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Failed);
    }
    {
        test::FaultyStorage faulty(1);
        EXPECT_FALSE(WriteItem(file, 1, test::MakeItem({.tag = "05-12-1999", .text = "changed"})));
    }
    {
        test::FaultyStorage faulty(1);
        EXPECT_FALSE(AppendItem(file, test::MakeItem({.tag = "05-12-1999", .text = "more"})));
    }
    EXPECT_EQ(readFile(file), before);
}

TEST_F(Durability, KilledDuringEveryStepLeavesOldOrNewFile) {
    ASSERT_EQ(DeleteItemRecord(dir.path(), 2, file), DeleteResult::Deleted);
    const std::string after = readFile(file);
    writeFile(file, before);
    for (int step = 1; step <= 3; ++step) {
        writeFile(file, before);
        pid_t pid = fork();
        if (pid == 0) {
            test::FaultyStorage dying(step, test::FaultyStorage::Mode::Die);
            DeleteItemRecord(dir.path(), 2, file);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = readFile(file);
        EXPECT_TRUE(now == before || now == after) << "step " << step;
    }
}

TEST_F(Durability, AllZeroPartialAndRandomRecordsReadSafely) {
    // A never-written record between two good ones, then a torn tail.
    std::string bytes =
        before.substr(0, 392) + std::string(392, '\0') + before.substr(392, 392) + "torn";
    writeFile(file, bytes);
    EXPECT_EQ(CountItems(file), 3);
    EXPECT_TRUE(ReadItem(file, 2).isEmptyRecord());
    EXPECT_FALSE(ItemFallsOn(ReadItem(file, 2).DateTag, {1999, 5, 12}));
    EXPECT_EQ(ItemsOnDate(dir.path(), {1999, 5, 12}).size(), 2u);

    std::mt19937 rng(7);
    std::string noise(392 * 40 + 17, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    writeFile(file, noise);
    writeFile(RecurringFilePath(dir.path()), noise);
    EXPECT_EQ(CountItems(file), 40);
    for (int n = 0; n <= 42; ++n) {
        ScheduleItem it = ReadItem(file, n);
        EXPECT_EQ(it.encode().size(), 392u);
        (void)KeyRecordValue(MakeItemKey(n, it));
        (void)KeyFilePath(dir.path(), MakeItemKey(n, it));
    }
    (void)ItemsOnDate(dir.path(), {1999, 5, 12});
}

namespace {
// Every read of single records fails, as a failing disk would.
class UnreadableRecords final : public test::PassThroughStorage {
public:
    Status readAt(const fs::path&, std::uint64_t, std::size_t, std::string& out) override {
        out.clear();
        return Status::Fail("read error");
    }
};
} // namespace

TEST_F(Durability, ARecordReadForRewritingFailsRatherThanComingBackEmpty) {
    ScheduleItem it;
    EXPECT_FALSE(ReadStoredItem(file, 4, it)) << "beyond the end";
    EXPECT_FALSE(ReadStoredItem(file, 0, it));
    ASSERT_TRUE(ReadStoredItem(file, 2, it));
    EXPECT_EQ(it.description(), "item 2");
    {
        UnreadableRecords broken;
        EXPECT_FALSE(ReadStoredItem(file, 2, it));
        EXPECT_TRUE(ReadItem(file, 2).isEmptyRecord()); // the plain read's zeros
    }
    EXPECT_EQ(readFile(file), before);
}
