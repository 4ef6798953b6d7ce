// The upgrade's steps on fixture folders of both kinds.
#include "fixtures.h"
#include "upgrade.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace vqf;
using namespace vqf::test;

TEST(FindInstallation, NamesTheProgramFileOfBothKindsOfFolder) {
    Fixture f;
    put(f.root + "/bin/kestrelday", "#!/usr/bin/env bash\nexec ...\n"); // the launcher
    // The program itself in a folder of its own (a build folder), and in one
    // that also holds the data of a program folder.
    put(f.root + "/build/kestrelday", "\x7f"
                                      "ELF");
    put(f.root + "/portable/kestrelday", "\x7f"
                                         "ELF");
    QDir().mkpath(f.root + "/portable/data");
    QDir().mkpath(f.root + "/empty");
    struct Case {
        QString folder;
        QString program; // empty: not found
    } cases[] = {
        {f.win, f.win + "/kestrelday.exe"},
        {f.win + "/", f.win + "/kestrelday.exe"},
        {f.home, QFileInfo(f.installed).canonicalFilePath()},
        {f.root + "/portable", f.root + "/portable/kestrelday"},
        // An installation's own folder is not a program folder.
        {QFileInfo(f.installed).path(), {}},
        {f.root + "/build", {}},
        {f.root + "/bin", {}},
        {f.root + "/empty", {}},
        {f.root + "/nowhere", {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const auto inst = FindInstallation(c.folder);
        ASSERT_EQ(inst.has_value(), !c.program.isEmpty());
        if (inst) {
            EXPECT_EQ(inst->programFile, c.program);
        }
    }
}

// With 24 characters or more the first becomes '1' and the next 23 are kept, so a 25th padding
// space is dropped. A shorter mask is instead put whole behind a new '1', which is how "01"
// becomes "101" and an empty mask becomes "1".
TEST(UpgradedMask, TurnsOnTodaysEventsAndKeepsTheHours) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"0"
         "11111111000000001111111",
         "1"
         "11111111000000001111111"},
        {"1"
         "00000000000000000000000",
         "1"
         "00000000000000000000000"},
        {"0"
         "11111111000000001111111 ",
         "1"
         "11111111000000001111111"},
        {"", "1"},
        {"01", "101"}, // shorter than 24: all of it
    };
    for (const auto& [old, want] : cases)
        EXPECT_EQ(UpgradedMask(old), want) << old.constData();
}

// Runs the three steps in turn on each folder. The second pass uses the same update set, so the
// steps must copy from it and leave its files in place.
TEST(Upgrade, BothKindsOfFolderGetProgramMaskAndHelpFiles) {
    Fixture f;
    for (const QString& folder : {f.win, f.home}) {
        SCOPED_TRACE(folder.toStdString());
        const auto inst = FindInstallation(folder);
        ASSERT_TRUE(inst);
        // Taken before the replacement, since afterwards the old mode can no longer be read: 0705
        // for the Windows folder, 0755 for the linked program.
        const unsigned mode = modeOf(inst->programFile);
        const StepResult r = ReplaceProgram(*inst, f.apd);
        ASSERT_TRUE(r.ok) << r.why.toStdString();
        EXPECT_EQ(get(inst->programFile), "new program 4.0.3");
        EXPECT_EQ(modeOf(inst->programFile), mode);
        EXPECT_EQ(get(folder + "/readme.txt"), "new readme");

        UpdateHoursMask(folder);
        // right(23) is the old mask without its first character. Comparing the whole file also
        // shows that the 'r' filler around the mask survived.
        QByteArray want = globFile("1" + kOldMask.right(23));
        EXPECT_EQ(get(folder + "/config/glob.vqc"), want);

        // QDir::Name alone sorts by case, so WHATSNEW.HTML comes before photo.jpg; the expected
        // list of copied files has the same order.
        const QStringList files = QDir(f.apd).entryList(QDir::Files, QDir::Name);
        const QStringList copied = CopyHelpFiles(f.apd, files, folder);
        EXPECT_EQ(copied, (QStringList{"WHATSNEW.HTML", "photo.jpg", "shot.GIF", "topic.htm"}));
        EXPECT_EQ(get(folder + "/vqhelp/topic.htm"), "<html>topic</html>");
        EXPECT_EQ(get(folder + "/vqhelp/WHATSNEW.HTML"), "<html>new page</html>");
        // The update set has no index.html, so the installed page must stay, while topic.htm above
        // is overwritten.
        EXPECT_EQ(get(folder + "/vqhelp/index.html"), "<html>index</html>");
        for (const char* no : {"notes.txt", "vqp", "style.css", "readme.txt"})
            EXPECT_FALSE(QFileInfo::exists(folder + "/vqhelp/" + no)) << no;
    }
    // The link in the program folder still leads to the replaced program;
    // nothing else of the installation changed.
    EXPECT_TRUE(QFileInfo(f.home + "/kestrelday").isSymLink());
    EXPECT_EQ(get(f.installed), "new program 4.0.3");
    EXPECT_EQ(get(f.root + "/prefix/libexec/kestrelday/other"), "leave me");
    // Hidden files are listed too, so a scratch file left beside the program would show up here.
    EXPECT_EQ(QDir(f.root + "/prefix/libexec/kestrelday").entryList(QDir::Files | QDir::Hidden),
              (QStringList{"kestrelday", "other"}));
}

TEST(Upgrade, MissingOrShortSettingsGiveTheMaskOfOne) {
    Fixture f;
    QFile::remove(f.win + "/config/glob.vqc");
    UpdateHoursMask(f.win);
    // With no file to start from, a full one of 4 * 392 = 1568 bytes is expected: zeros, except
    // for the 25-byte mask field at offset 1176.
    QByteArray one(4 * 392, '\0');
    one.replace(3 * 392, 25, "1" + QByteArray(24, ' '));
    EXPECT_EQ(get(f.win + "/config/glob.vqc"), one);

    put(f.home + "/config/glob.vqc", QByteArray(392, 'x')); // no record 4
    UpdateHoursMask(f.home);
    // The one record present is kept, records 2 and 3 are filled with zeros, and record 4 gets the
    // mask field.
    QByteArray kept = QByteArray(392, 'x') + QByteArray(3 * 392, '\0');
    kept.replace(3 * 392, 25, "1" + QByteArray(24, ' '));
    EXPECT_EQ(get(f.home + "/config/glob.vqc"), kept);
}

TEST(Upgrade, AProgramFileThatCannotBeReplacedIsReportedAndNothingChanges) {
    Fixture f;
    const Installation inst = *FindInstallation(f.win);
    // The two halves take away one source file each. The second matters most: vqp is there again,
    // so the program could be replaced, but the missing readme must be noticed before that
    // happens.
    QFile::rename(f.apd + "/vqp", f.apd + "/vqp.gone");
    StepResult r = ReplaceProgram(inst, f.apd);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains("vqp is missing")) << r.why.toStdString();
    QFile::rename(f.apd + "/vqp.gone", f.apd + "/vqp");
    QFile::remove(f.apd + "/readme.txt");
    r = ReplaceProgram(inst, f.apd);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains("readme.txt is missing"));
    EXPECT_EQ(get(inst.programFile), "old program 4.0");
    EXPECT_EQ(get(f.win + "/readme.txt"), "old readme");
}

// Both new files are written before either is put in place; only the readme's
// own rename can come after the program's, and then the user is told.
TEST(Upgrade, AReadmeThatCannotBeReplacedAfterTheProgramIsTold) {
    Fixture f;
    const Installation inst = *FindInstallation(f.win);
    QFile::remove(f.win + "/readme.txt");
    // A non-empty folder named readme.txt makes the last step fail, because a file cannot be
    // renamed over a directory.
    ASSERT_TRUE(QDir().mkpath(f.win + "/readme.txt/inside"));
    const StepResult r = ReplaceProgram(inst, f.apd);
    // ok stays true because the program itself was replaced; why then carries a warning, so a
    // caller has to look at it even after success.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.why.contains("the old readme.txt stays")) << r.why.toStdString();
    EXPECT_EQ(get(inst.programFile), "new program 4.0.3");
    EXPECT_TRUE(QFileInfo(f.win + "/readme.txt/inside").isDir());
    // QDir::Files leaves out the readme.txt folder, so only the program may be listed; a leftover
    // copy of the new readme would fail this.
    EXPECT_EQ(QDir(f.win).entryList(QDir::Files | QDir::Hidden), (QStringList{"kestrelday.exe"}));
}

TEST(Upgrade, AProgramStillRunningIsNotReplacedUntilItEnds) {
    Fixture f;
    const QString exe = f.win + "/kestrelday.exe";
    QFile::remove(exe);
    // A real executable is needed, as the fixture's text file could not be started. QFile::copy
    // carries the permissions over, so the copy can run at once.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    const QByteArray before = get(exe);
    QProcess running;
    running.start(exe, {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const Installation inst = *FindInstallation(f.win);
    StepResult r = ReplaceProgram(inst, f.apd);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains("still running")) << r.why.toStdString();
    EXPECT_EQ(get(exe), before);
    running.kill();
    // Waits until the killed process has been collected; kill only sends the signal, so the next
    // attempt could otherwise still find it running.
    running.waitForFinished();
    r = ReplaceProgram(inst, f.apd);
    EXPECT_TRUE(r.ok) << r.why.toStdString();
    EXPECT_EQ(get(exe), "new program 4.0.3");
}

// The read-only case needs an ordinary user: root may write any file. The
// test binary runs itself under uid 65534 with the fixture's path.
int RunReadOnlyChild(const QString& folder) {
    // The result travels only through the exit code: 10 for no installation found, 11 for a
    // replacement that went through, 12 for the wrong message and 0 for the expected refusal.
    const auto inst = FindInstallation(folder);
    if (!inst) return 10;
    const StepResult r = ReplaceProgram(*inst, folder + "/../set/apd");
    if (r.ok) return 11;
    if (!r.why.contains("cannot be replaced")) return 12;
    return 0;
}

TEST(Upgrade, AReadOnlyProgramFileIsLeftAsItWasForAnOrdinaryUser) {
    Fixture f;
    const QString exe = f.win + "/kestrelday.exe";
    // Mode 0504 takes away the owner's write bit but leaves the folder writable. A rename needs
    // write access to the folder alone, so it would succeed here; the refusal has to come from the
    // file's own mode.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::ReadOther | QFile::ExeOwner);
    const QByteArray root = QFile::encodeName(f.root);
    if (::geteuid() == 0) {
        // Hand the fixture to the unprivileged user, so only the file's mark stops it.
        const std::string chown = "chown -R 65534:65534 '" + root.toStdString() + "'";
        ASSERT_EQ(std::system(chown.c_str()), 0);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VQF_READONLY_CHILD"), f.win);
    child.setProcessEnvironment(env);
    // Resolved here in the parent, because under setpriv the same link would name setpriv's own
    // executable.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (::geteuid() == 0)
        child.start(QStringLiteral("setpriv"),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", self});
    else
        child.start(self, {});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(get(exe), "old program 4.0");
    EXPECT_EQ(get(f.win + "/readme.txt"), "old readme");
    // The scratch copy did not stay behind either.
    EXPECT_EQ(QDir(f.win).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"kestrelday.exe", "readme.txt"}));
}

// Settings files of random bytes and lengths: the mask step never crashes and
// always leaves a whole record 4 whose mask starts with "1" and the other bytes
// of the file kept.
TEST(UpgradeRandomSettings, TheMaskStepKeepsEveryOtherByte) {
    Fixture f;
    // A fixed seed repeats the same sequence with a given C library, so a failing round can be
    // reproduced.
    std::srand(10);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 2351, covering an empty file, a record 4 cut short, and files with
        // further whole or partial records.
        const int len = std::rand() % (6 * 392);
        QByteArray bytes(len, '\0');
        for (char& c : bytes)
            c = static_cast<char>(std::rand() & 0xFF);
        put(f.win + "/config/glob.vqc", bytes);
        UpdateHoursMask(f.win);
        const QByteArray after = get(f.win + "/config/glob.vqc");
        // A record 4 cut short is no record and reads as zeros.
        QByteArray padded = len < 4 * 392 ? bytes.left(std::min(len, 3 * 392)) : bytes;
        // For example, 1300 bytes keep the first 1176 and gain 392 zeros, 500 bytes gain 1068
        // zeros, and 2000 bytes stay as they are.
        if (padded.size() < 4 * 392) padded.append(QByteArray(4 * 392 - padded.size(), '\0'));
        // Fatal on purpose: the indexing below relies on at least 1568 bytes.
        ASSERT_EQ(after.size(), padded.size());
        EXPECT_EQ(after[3 * 392], '1');
        EXPECT_EQ(after.left(3 * 392), padded.left(3 * 392));
        // 1176 + 25 = 1201 is the first byte behind the mask field; from there to the end nothing
        // may differ.
        EXPECT_EQ(after.mid(3 * 392 + 25), padded.mid(3 * 392 + 25));
    }
}
