// The backup on exit: every data file into \backup.
#include "shell/exit_backup.h"
#include "support/ordinary_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;
namespace fs = std::filesystem;

namespace {

// One call of the backup's progress callback, kept so that the tests can compare the calls after
// the run.
struct Step {
    int number;
    std::string name;
    fs::path source;
};

class ExitBackup : public ::testing::Test {
protected:
    // Each data file has its own size and letter, so a copy under the wrong name or a shortened
    // one would show.
    void SetUp() override {
        writeFile(dir.data() / "addr.vqd", std::string(1626, 'A'));
        writeFile(dir.data() / "dsch122026.vqd", std::string(392, 'S'));
        writeFile(dir.data() / "vqnotes.vqd", std::string(1030, 'N'));
        // Older copies that the backup replaces; one file nobody snapshotted.
        writeFile(dir.path() / "backup" / "addr.vqd", "old contacts");
        writeFile(dir.path() / "backup" / "unrelated.txt", "keep me");
    }
    // Backs up exactly the files in `names` and records each progress call in `steps`, in the
    // order the calls arrive.
    ExitBackupResult run() {
        return RunExitBackup(dir.path(), names,
                             [this](int n, const std::string& name, const fs::path& src) {
                                 steps.push_back({n, name, src});
                             });
    }
    test::TempProgramFolder dir;
    std::vector<std::string> names{"addr.vqd", "dsch122026.vqd", "vqnotes.vqd"};
    std::vector<Step> steps;
};

} // namespace

TEST_F(ExitBackup, CopiesEachFileInOrderReplacingOlderCopies) {
    const ExitBackupResult r = run();
    EXPECT_EQ(r.copied, 3);
    EXPECT_TRUE(r.failed.empty());
    // Stops before the loop, which indexes `steps`.
    ASSERT_EQ(steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The callback counts from 1 while the lists start at 0: names[0], "addr.vqd", comes as
        // number 1.
        EXPECT_EQ(steps[i].number, i + 1);
        EXPECT_EQ(steps[i].name, names[i]);
        EXPECT_EQ(steps[i].source, dir.data() / names[i]);
        EXPECT_EQ(readFile(dir.path() / "backup" / names[i]), readFile(dir.data() / names[i]));
    }
    EXPECT_EQ(readFile(dir.path() / "backup" / "unrelated.txt"), "keep me");
    // No scratch copy is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "backup")) {
        (void)e;
        ++files;
    }
    // The three copies and unrelated.txt; a scratch copy left behind would make it five.
    EXPECT_EQ(files, 4);
}

TEST_F(ExitBackup, TheNamesAreTheDataFilesOfNowLeavingScratchFilesOut) {
    writeFile(dir.data() / "dsch012027.vqd", "a month begun during the run");
    writeFile(dir.data() / "temp.vqd", std::string(392, 'H')); // the item being edited
    writeFile(dir.data() / "today.tmp", "a safe write's scratch");
    writeFile(dir.data() / ".hidden", "not the user's");
    fs::create_directories(dir.data() / "folder");
    // The comparison includes the order: the names come sorted, so dsch012027.vqd stands before
    // dsch122026.vqd although it was written later. temp.vqd is in the list in spite of its name,
    // while the .tmp file, the hidden file and the folder are not.
    EXPECT_EQ(ExitBackupNames(dir.path()),
              (std::vector<std::string>{"addr.vqd", "dsch012027.vqd", "dsch122026.vqd", "temp.vqd",
                                        "vqnotes.vqd"}));
}

TEST_F(ExitBackup, AFileGoneIsReportedAndTheOthersCopied) {
    // The name stays in `names`, so the backup is asked for a file that no longer exists.
    fs::remove(dir.data() / "dsch122026.vqd");
    writeFile(dir.path() / "backup" / "dsch122026.vqd", "last good backup");
    const ExitBackupResult r = run();
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(r.failed, std::vector<std::string>{"dsch122026.vqd"});
    EXPECT_EQ(steps.size(), 3u); // the heading still names it in its turn
    // A copy that fails must not cost the user the backup already there.
    EXPECT_EQ(readFile(dir.path() / "backup" / "dsch122026.vqd"), "last good backup");
    EXPECT_EQ(readFile(dir.path() / "backup" / "vqnotes.vqd"), std::string(1030, 'N'));
}

TEST_F(ExitBackup, AMissingBackupFolderIsMade) {
    // This takes the older copies away too, so what is read below can only come from this run.
    fs::remove_all(dir.path() / "backup");
    const ExitBackupResult r = run();
    EXPECT_EQ(r.copied, 3);
    EXPECT_EQ(readFile(dir.path() / "backup" / "addr.vqd"), std::string(1626, 'A'));
}

TEST_F(ExitBackup, ACopyCutShortByAFullDiskLeavesTheOlderBackupWhole) {
    // In a child whose files may not grow past 1500 bytes, the 1626-byte
    // contact file cannot be written; the two smaller files can.
    const pid_t pid = fork();
    // The limit holds for a whole process, and an ordinary process cannot raise its hard limit
    // again, so it is set in a child only.
    if (pid == 0) {
        // The signal's default action would kill the child before the backup could report the
        // failure.
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
        // 1500 lies between the sizes: 392 and 1030 bytes fit, 1626 do not.
        rlimit rl{1500, 1500};
        setrlimit(RLIMIT_FSIZE, &rl);
        const ExitBackupResult r = RunExitBackup(dir.path(), names);
        // Packs both counts into the exit status: 2 copied and 1 failed give 2 * 10 + 1 = 21.
        // _exit skips destructors and exit handlers, so the child does not clean up what the
        // parent still uses.
        _exit(r.copied * 10 + static_cast<int>(r.failed.size()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 21);
    EXPECT_EQ(readFile(dir.path() / "backup" / "addr.vqd"), "old contacts");
    EXPECT_EQ(readFile(dir.path() / "backup" / "dsch122026.vqd"), std::string(392, 'S'));
    EXPECT_EQ(readFile(dir.path() / "backup" / "vqnotes.vqd"), std::string(1030, 'N'));
    // The half-written scratch copy must be removed as well, not only kept from replacing the
    // backup.
    EXPECT_FALSE(fs::exists(dir.path() / "backup" / ".addr.vqd.kdcopy"));
}

TEST(ExitBackupFolder, AnUnwritableBackupFolderFailsEveryCopy) {
    if (test::RanAsOrdinaryUser()) return;
    test::TempProgramFolder dir;
    writeFile(dir.data() / "addr.vqd", "contacts");
    writeFile(dir.path() / "backup" / "addr.vqd", "older");
    // Without write permission no entry can be added or replaced in the folder, though the files
    // in it can still be read. An existing file could still be overwritten in place, so the
    // expected failure also shows that copies are not made that way.
    fs::permissions(dir.path() / "backup", fs::perms::owner_read | fs::perms::owner_exec);
    const ExitBackupResult r = RunExitBackup(dir.path(), {"addr.vqd"});
    // Given back before the checks, so that the folder can be changed and removed again.
    fs::permissions(dir.path() / "backup", fs::perms::owner_all);
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.failed, std::vector<std::string>{"addr.vqd"});
    EXPECT_EQ(readFile(dir.path() / "backup" / "addr.vqd"), "older");
}

TEST(ExitBackupFolder, ABackupPlaceThatIsNoFolderFailsEveryCopy) {
    // A file where the folder should be: no copy can be made.
    test::TempProgramFolder dir;
    writeFile(dir.data() / "addr.vqd", "contacts");
    writeFile(dir.data() / "vqnotes.vqd", "notes");
    // The folder has to go first, as a file cannot be written under the name of an existing
    // folder.
    fs::remove_all(dir.path() / "backup");
    writeFile(dir.path() / "backup", "in the way");
    const ExitBackupResult r = RunExitBackup(dir.path(), {"addr.vqd", "vqnotes.vqd"});
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.failed, (std::vector<std::string>{"addr.vqd", "vqnotes.vqd"}));
    // The backup must leave the file that is in its way as it was.
    EXPECT_EQ(readFile(dir.path() / "backup"), "in the way");
}
