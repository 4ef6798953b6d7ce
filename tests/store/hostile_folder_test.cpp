// A program folder someone handed over (a backup, an import source, a copied
// folder) may hold links, pipes and journals no write of ours made: nothing
// is written through them, nothing waits on them, and the caller is told.
#include "store/digest.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "store/syscalls.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Runs body in a child that is killed when it takes longer than a few
// seconds (a pipe opened or read waits for ever); body's exit code, or -1.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        ::alarm(10);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends the process just before the second write: the journal is on disk and
// the data file not yet touched, as a kill at that instant leaves them.
class KillAtDataWrite final : public sys::Hook {
public:
    int before(sys::Call c, std::size_t*) override {
        if (c == sys::Call::Write && ++writes_ == 2) ::_exit(77);
        return 0;
    }

private:
    int writes_ = 0;
};

// The journal of a write to record 1 of month that a kill cut short.
void leaveJournal(const fs::path& month) {
    ScheduleItem it = test::MakeItem({.tag = "12-21-2026", .text = "first"});
    ASSERT_TRUE(AppendItem(month, it));
    const int code = inChild([&] {
        KillAtDataWrite kill;
        sys::setHook(&kill);
        it.Description = "changed";
        (void)WriteItem(month, 1, it);
        return 0;
    });
    ASSERT_EQ(code, 77);
    ASSERT_TRUE(fs::exists(month.parent_path() / kJournalName));
}

// A whole journal in the stored format naming name (checksum included).
std::string journalNaming(const std::string& name, const std::string& old) {
    std::string out = "KDJ1";
    const auto put = [&out](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(name.size(), 4);
    out += name;
    put(1, 1);
    put(old.size(), 8);
    put(0, 8);
    put(old.size(), 8);
    out += old;
    put(Fnv1a(out, 1469598103934665603ull), 8); // the journal's own offset
    return out;
}

class HostileFolder : public ::testing::Test {
protected:
    test::TempProgramFolder dir;
    const fs::path month = dir.data() / "dsch122026.vqd";
    const fs::path outside = dir.path() / "outside.txt";
    const std::string outsideBytes = std::string(1000, 'o');
    void SetUp() override { writeFile(outside, outsideBytes); }
};

TEST_F(HostileFolder, AJournalIsUndoneOnlyIntoAPlainFileOfItsOwnFolder) {
    const fs::path journal = dir.data() / kJournalName;
    struct Case {
        const char* name;
        std::function<void()> spoil; // after a killed write left its journal
    };
    const Case cases[] = {
        {"the journal's file replaced by a link out of the folder",
         [&] {
             fs::remove(month);
             fs::create_symlink(outside, month);
         }},
        {"the journal's file replaced by a pipe",
         [&] {
             fs::remove(month);
             ASSERT_EQ(::mkfifo(month.c_str(), 0644), 0);
         }},
        {"a journal naming a path out of the folder",
         [&] { writeFile(journal, journalNaming("../outside.txt", "")); }},
        {"a journal naming the folder above",
         [&] { writeFile(journal, journalNaming("..", "x")); }},
        {"the journal itself a link out of the folder",
         [&] {
             fs::remove(journal);
             fs::create_symlink(outside, journal);
         }},
        {"the journal itself a pipe",
         [&] {
             fs::remove(journal);
             ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir.data()))
            fs::remove(e.path());
        leaveJournal(month);
        c.spoil();
        const fs::file_type monthType = fs::symlink_status(month).type();
        // Refused and told, in a child so a wait on a pipe shows as a failure.
        EXPECT_EQ(inChild([&] { return fileSystemStorage().recover(dir.data()) ? 0 : 1; }), 1);
        EXPECT_EQ(readFile(outside), outsideBytes);
        EXPECT_EQ(fs::symlink_status(month).type(), monthType) << "the name stays as it was";
        // The refused journal is gone, so the folder can be written again.
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
        EXPECT_TRUE(fileSystemStorage().recover(dir.data()));
    }
}

TEST_F(HostileFolder, ALinkOrAPipeInPlaceOfADataFileIsRefusedAtOnceAndNeverWritten) {
    struct Name {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Name names[] = {
        {"a link to a file out of the folder",
         [&](const fs::path& p) { fs::create_symlink(outside, p); }},
        {"a link to nothing",
         [&](const fs::path& p) { fs::create_symlink(outside.string() + "x", p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    struct Op {
        const char* name;
        std::function<bool(Storage&, const fs::path&)> run; // true when it succeeded
    };
    const std::string rec(392, 'r');
    const Op ops[] = {
        {"readAll",
         [](Storage& s, const fs::path& p) {
             std::string out;
             return s.readAll(p, out).ok();
         }},
        {"readAt",
         [](Storage& s, const fs::path& p) {
             std::string out;
             return s.readAt(p, 0, 392, out).ok();
         }},
        {"length",
         [](Storage& s, const fs::path& p) {
             std::optional<std::uint64_t> n;
             return s.length(p, n).ok();
         }},
        {"identity", [](Storage& s, const fs::path& p) { return s.identity(p).has_value(); }},
        {"writeAt", [&](Storage& s, const fs::path& p) { return s.writeAt(p, 0, rec).ok(); }},
        {"append", [&](Storage& s, const fs::path& p) { return s.append(p, rec, 392).ok(); }},
        {"replace", [&](Storage& s,
                        const fs::path& p) { return s.replace(p, rec, p.string() + ".tmp").ok(); }},
        {"touch", [](Storage& s, const fs::path& p) { return s.touch(p).ok(); }},
    };
    for (const Name& n : names)
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(n.name) + ", " + op.name);
            fs::remove(month);
            n.make(month);
            EXPECT_EQ(inChild([&] { return op.run(fileSystemStorage(), month) ? 0 : 1; }), 1);
            EXPECT_EQ(readFile(outside), outsideBytes);
            EXPECT_FALSE(fs::exists(outside.string() + "x")) << "nothing made at a link's end";
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir.data() / kJournalName)));
        }
}

TEST_F(HostileFolder, ACopyRefusesALinkAndKeepsItsSourcesPrivacy) {
    const fs::path backup = dir.path() / "backup";
    fs::create_directories(backup);
    // A file kept private stays private in its copy, a shared one shared.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644)}) {
        writeFile(month, std::string(392, 'm'));
        fs::permissions(month, mode);
        ASSERT_TRUE(copyFileSafely(month, backup / "copy.vqd", backup / ".copy.tmp"));
        EXPECT_EQ(fs::status(backup / "copy.vqd").permissions(), mode);
    }
    fs::remove(month);
    fs::create_symlink(outside, month);
    EXPECT_FALSE(copyFileSafely(month, backup / "copy.vqd", backup / ".copy.tmp"));
    EXPECT_NE(readFile(backup / "copy.vqd"), outsideBytes);
}

} // namespace
