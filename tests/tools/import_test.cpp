// Import from another data folder: what each area holds afterwards, and a
// hostile or broken folder that must change nothing.
#include "store/file_copy.h"
#include "support/faulty_storage.h"
#include "support/passthrough_storage.h"
#include "support/temp_folder.h"
#include "tools/data_import.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Every record has its own letter: recs('a', 2, 1626) is 1626 times 'a' and then 1626 times 'b'.
// Lost, doubled or swapped records therefore change the result, which one letter for all would
// hide.
std::string recs(char c, int n, std::size_t size) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(size, static_cast<char>(c + i));
    return s;
}

// Holds two folders, the data of this installation and `src` to import from. `before` keeps what
// the data folder held at the start, and the tests compare against it to prove that a refused area
// kept its bytes.
class Import : public ::testing::Test {
protected:
    void SetUp() override {
        // Set here and not once in a constructor, since fresh() calls SetUp again for each case of
        // a table.
        src = dir.path() / "other";
        fs::create_directories(src);
        // The import folder, a copy of another installation's data.
        writeFile(src / "addr.vqd", recs('a', 2, 1626));
        // The record sizes are 1626 for addr, 1030 for vqnotes, 610 for dnote, 710 for dtask and
        // 392 for dsch. Imported files use lower-case letters and installed ones upper-case, so
        // every byte tells where it came from.
        writeFile(src / "vqnotes.vqd", recs('n', 3, 1030));
        writeFile(src / "dnote122026.vqd", recs('o', 1, 610));
        writeFile(src / "dtask122026.vqd", recs('t', 2, 710));
        writeFile(src / "dsch122026.vqd", recs('s', 2, 392));
        // A schedule file without a month in its name; it has no counterpart in the data folder,
        // so an import has to create it.
        writeFile(src / "dschEVERYDAY.vqd", recs('e', 1, 392));
        writeFile(src / "readme.txt", "not data");
        // What this installation holds now.
        writeFile(dir.data() / "addr.vqd", recs('A', 1, 1626));
        writeFile(dir.data() / "vqnotes.vqd", recs('N', 1, 1030));
        writeFile(dir.data() / "dnote122026.vqd", recs('O', 2, 610));
        writeFile(dir.data() / "dsch122026.vqd", recs('S', 1, 392));
        writeFile(dir.data() / "dsch012027.vqd", recs('J', 1, 392)); // no namesake
        // Taken last, so that it covers every file written above.
        before = snapshot();
    }
    // Both folders as SetUp makes them, for the next case of a table.
    void fresh() {
        // Whole folders are removed, since a case may have added links or odd names. remove_all
        // deletes a link itself and leaves its target alone.
        for (const fs::path& d : {dir.data(), src}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        SetUp();
    }
    // Maps file name to content, so comparing two snapshots finds an extra or lost file as well as
    // a changed byte.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(dir.data()))
            m[e.path().filename().string()] = readFile(e.path());
        return m;
    }
    // Three ticks give five areas: the schedule tick also brings in the daily notes and the to-do
    // lists, each with a result of its own.
    ImportReport run(ImportMode mode, bool schedule = true, bool contacts = true,
                     bool deskslips = true) {
        ImportChoice c;
        c.schedule = schedule;
        c.contacts = contacts;
        c.deskslips = deskslips;
        c.mode = mode;
        c.source = src;
        return RunImport(dir.path(), c);
    }
    std::string data(const char* name) const { return readFile(dir.data() / name); }

    test::TempProgramFolder dir;
    fs::path src;
    std::map<std::string, std::string> before;
};

// The reference points into the report, which must outlive it. An area that was not run throws, so
// a test cannot check the wrong one by mistake.
const AreaResult& area(const ImportReport& r, ImportArea a) {
    for (const AreaResult& x : r.areas)
        if (x.area == a) return x;
    throw std::runtime_error("area not run");
}

} // namespace

TEST_F(Import, AddingTwiceDoublesRecordsButReplacesNotesAndToDoLists) {
    // The second round starts from the result of the first. Contacts go from 1 record to 3 and
    // then to 5, while the daily notes hold the 1 imported record after either round, in place of
    // the 2 installed ones.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const ImportReport r = run(ImportMode::Add);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.areas.size(), 5u);
    }
    EXPECT_EQ(data("addr.vqd"), recs('A', 1, 1626) + recs('a', 2, 1626) + recs('a', 2, 1626));
    EXPECT_EQ(data("vqnotes.vqd"), recs('N', 1, 1030) + recs('n', 3, 1030) + recs('n', 3, 1030));
    EXPECT_EQ(data("dsch122026.vqd"), recs('S', 1, 392) + recs('s', 2, 392) + recs('s', 2, 392));
    // Nothing was there to add to, so the first round creates the file and the second doubles it.
    EXPECT_EQ(data("dschEVERYDAY.vqd"), recs('e', 1, 392) + recs('e', 1, 392));
    EXPECT_EQ(data("dnote122026.vqd"), recs('o', 1, 610));
    EXPECT_EQ(data("dtask122026.vqd"), recs('t', 2, 710));
    EXPECT_EQ(data("dsch012027.vqd"), before["dsch012027.vqd"]);
    EXPECT_FALSE(fs::exists(dir.data() / "readme.txt"));
    // No scratch file stays behind.
    for (const auto& e : fs::directory_iterator(dir.data()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(Import, ErasingLeavesExactlyTheImportedRecordsAndOtherMonthsAlone) {
    // Deskslips alone come first, to show that Erase does not reach into areas without a tick.
    ASSERT_TRUE(run(ImportMode::Erase, false, false, true).ok());
    EXPECT_EQ(data("vqnotes.vqd"), recs('n', 3, 1030));
    EXPECT_EQ(data("addr.vqd"), before["addr.vqd"]); // not ticked
    ASSERT_TRUE(run(ImportMode::Erase).ok());
    EXPECT_EQ(data("addr.vqd"), recs('a', 2, 1626));
    EXPECT_EQ(data("dsch122026.vqd"), recs('s', 2, 392));
    // Erase works file by file: a month that the import folder does not have is kept and not
    // cleared with its area.
    EXPECT_EQ(data("dsch012027.vqd"), before["dsch012027.vqd"]);
}

// Fails the whole-file read of one path, as an unreadable disk block would.
class UnreadableStorage final : public test::PassThroughStorage {
public:
    // The object is never handed to RunImport. It takes effect by being created and stops when it
    // is destroyed.
    explicit UnreadableStorage(fs::path p) : bad_(std::move(p)) {}
    // Paths are compared as they are spelled, with no look at the disk, so `p` must be built the
    // same way as the import builds it, from the source folder and the file name.
    Status readAll(const fs::path& p, std::string& out) override {
        if (p == bad_) return Status::Fail("cannot read " + p.string() + ": Input/output error");
        return real().readAll(p, out);
    }

private:
    fs::path bad_;
};

TEST_F(Import, AMissingOrUnreadableSourceLeavesItsAreaAsItWasAndTheOthersRun) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        ImportArea failed;
    };
    // Declared outside the table because it must outlive the lambda that creates it and stay in
    // place during the import; reset() takes it away before the next case.
    std::unique_ptr<UnreadableStorage> unreadable;
    const Case cases[] = {
        {"missing contacts", [](const fs::path& s) { fs::remove(s / "addr.vqd"); },
         ImportArea::Contacts},
        {"unreadable Deskslips",
         [&](const fs::path& s) {
             unreadable = std::make_unique<UnreadableStorage>(s / "vqnotes.vqd");
         },
         ImportArea::Deskslips},
        {"unreadable month file",
         [&](const fs::path& s) {
             unreadable = std::make_unique<UnreadableStorage>(s / "dschEVERYDAY.vqd");
         },
         ImportArea::Schedule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.breakIt(src);
        const ImportReport r = run(ImportMode::Erase);
        unreadable.reset();
        EXPECT_FALSE(r.ok());
        for (const AreaResult& a : r.areas) {
            // Exactly the broken area is not imported. The next check holds for both kinds, so
            // leftAsItWas is not the opposite of `imported`: it is also true for an area that went
            // in.
            EXPECT_EQ(a.imported, a.area != c.failed) << AreaName(a.area);
            EXPECT_TRUE(a.leftAsItWas);
        }
        EXPECT_FALSE(area(r, c.failed).error.empty());
        // The failed area kept every byte; the others were imported.
        if (c.failed == ImportArea::Contacts) {
            EXPECT_EQ(data("addr.vqd"), before["addr.vqd"]);
        }
        if (c.failed == ImportArea::Deskslips) {
            EXPECT_EQ(data("vqnotes.vqd"), before["vqnotes.vqd"]);
        }
        // Only dschEVERYDAY.vqd could not be read, yet dsch122026.vqd must not change either: an
        // area goes in whole or not at all. The daily notes hang on the same tick but are an area
        // of their own and get through.
        if (c.failed == ImportArea::Schedule) {
            EXPECT_EQ(data("dsch122026.vqd"), before["dsch122026.vqd"]);
            EXPECT_FALSE(fs::exists(dir.data() / "dschEVERYDAY.vqd"));
            EXPECT_EQ(data("dnote122026.vqd"), recs('o', 1, 610));
        } else {
            EXPECT_EQ(data("dsch122026.vqd"), recs('s', 2, 392));
        }
    }
}

TEST_F(Import, AMissingImportFolderChangesNothing) {
    // Changed after SetUp, so the data folder is filled but the source does not exist. In Erase
    // mode this also shows that nothing is cleared before the source has been found.
    src = dir.path() / "no such folder";
    const ImportReport r = run(ImportMode::Erase);
    EXPECT_EQ(r.areas.size(), 5u);
    for (const AreaResult& a : r.areas)
        EXPECT_FALSE(a.imported);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Import, AHostileFolderIsRefusedAndNothingOutsideChanges) {
    // Whole records of every area, so only the link itself can be refused.
    const fs::path outside = dir.path() / "outside.vqd";
    // 392 x 1626 = 637392 bytes divides evenly by the record size of both linked files, addr and
    // dsch, so their length gives no reason to refuse them.
    const std::string outsideBytes(392 * 1626, 'x');
    struct Case {
        const char* name;
        std::function<void()> make;
        ImportArea refused;
    };
    // Each case spoils one thing in a fresh folder. The to-do file gets 7 bytes more than two
    // records, 1427 in all. A backslash is an ordinary character in a POSIX file name, so the last
    // case makes a single file in `src` and no path.
    const Case cases[] = {
        {"a link out of the folder",
         [&] {
             fs::remove(src / "addr.vqd");
             fs::create_symlink(outside, src / "addr.vqd");
         },
         ImportArea::Contacts},
        {"a month file linked out of the folder",
         [&] { fs::create_symlink(outside, src / "dsch022027.vqd"); }, ImportArea::Schedule},
        {"a 2 GB sparse file",
         [&] {
             const int fd = ::open((src / "vqnotes.vqd").c_str(), O_WRONLY | O_TRUNC);
             // ASSERT leaves only the lambda, not the test around it.
             ASSERT_GE(fd, 0);
             // off_t(1030) makes this a wide multiplication. The product, 2147550000, is just
             // above 2^31 - 1 and would not fit a 32-bit int. The file is a hole without data, so
             // it takes hardly any disk space.
             ASSERT_EQ(::ftruncate(fd, off_t(1030) * 2085000), 0); // whole records, 2.1 GB
             ::close(fd);
         },
         ImportArea::Deskslips},
        {"a file of the wrong length",
         [&] { writeFile(src / "dtask122026.vqd", recs('t', 2, 710) + "partial"); },
         ImportArea::ToDoLists},
        {"a name that is no plain file name",
         [&] { writeFile(src / "dnote\\..\\..\\x", recs('o', 1, 610)); }, ImportArea::DailyNotes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // fresh() clears only the two folders, so the link's target is written anew for each case.
        writeFile(outside, outsideBytes);
        c.make();
        // Add runs on what Erase left behind, where the other areas are already imported. For this
        // reason only the refused area is compared with `before`.
        for (ImportMode mode : {ImportMode::Erase, ImportMode::Add}) {
            const ImportReport r = run(mode);
            EXPECT_FALSE(area(r, c.refused).imported);
            EXPECT_TRUE(area(r, c.refused).leftAsItWas);
        }
        // Compared as a bool, so that a mismatch does not print two strings of over 600 kB.
        EXPECT_TRUE(readFile(outside) == outsideBytes);
        // The refused area kept its bytes.
        if (c.refused == ImportArea::Contacts) {
            EXPECT_EQ(data("addr.vqd"), before["addr.vqd"]);
        }
        if (c.refused == ImportArea::Deskslips) {
            EXPECT_EQ(data("vqnotes.vqd"), before["vqnotes.vqd"]);
        }
        if (c.refused == ImportArea::Schedule) {
            EXPECT_EQ(data("dsch122026.vqd"), before["dsch122026.vqd"]);
        }
        if (c.refused == ImportArea::DailyNotes) {
            EXPECT_EQ(data("dnote122026.vqd"), before["dnote122026.vqd"]);
        }
        // There was no to-do file in the data folder to begin with, so keeping the area as it was
        // means that none appears.
        if (c.refused == ImportArea::ToDoLists) {
            EXPECT_FALSE(fs::exists(dir.data() / "dtask122026.vqd"));
        }
    }
}

TEST_F(Import, ALinkInTheDataFolderIsNeitherReadNorWrittenThrough) {
    const fs::path outside = dir.path() / "elsewhere.vqd";
    // The target holds one whole Deskslip record, so only the link can be the reason for the
    // refusal.
    writeFile(outside, recs('x', 1, 1030));
    fs::remove(dir.data() / "vqnotes.vqd");
    fs::create_symlink(outside, dir.data() / "vqnotes.vqd");
    for (ImportMode mode : {ImportMode::Add, ImportMode::Erase}) {
        const ImportReport r = run(mode, false, false, true);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(area(r, ImportArea::Deskslips).imported);
        EXPECT_EQ(readFile(outside), recs('x', 1, 1030));
        // The link has to stay a link: replacing it with a proper file would also lose what was
        // there.
        EXPECT_TRUE(fs::is_symlink(dir.data() / "vqnotes.vqd"));
    }
}

TEST_F(Import, AReplacementFailingHalfWayPutsTheWholeAreaBack) {
    // The schedule's two files are replaced in name order; the second fails
    // when the first is already in place.
    fs::remove(src / "dnote122026.vqd");
    // With the notes and the to-do lists out of the source, those areas write nothing, and the
    // second write falls to the schedule. There dsch122026.vqd comes before dschEVERYDAY.vqd, as
    // digits sort before capitals.
    fs::remove(src / "dtask122026.vqd");
    test::FaultyStorage faulty(2);
    const ImportReport r = run(ImportMode::Add, true, false, false);
    EXPECT_TRUE(area(r, ImportArea::DailyNotes).imported); // nothing to import
    EXPECT_FALSE(area(r, ImportArea::Schedule).imported);
    EXPECT_TRUE(area(r, ImportArea::Schedule).leftAsItWas);
    // This covers three things at once: the first file has its old bytes again, the second was not
    // created, and no scratch file is left.
    EXPECT_EQ(snapshot(), before);
}

TEST(CopyFiles, StopsAtTheFirstFailureAndNamesEveryFileNotCopied) {
    test::TempProgramFolder dir;
    for (const char* n : {"a", "b", "c"})
        writeFile(dir.data() / n, n);
    writeFile(dir.path() / "backup" / "b", "older good copy");
    test::FaultyStorage faulty(2);
    // "a" is copied, "b" fails as the second write, and with Stop "c" is not tried but still
    // counts as not copied.
    const CopyOutcome out = CopyFilesSafely(dir.data(), dir.path() / "backup", FilesOf(dir.data()),
                                            OnCopyFailure::Stop);
    EXPECT_EQ(out.copied, std::vector<std::string>{"a"});
    EXPECT_EQ(out.notCopied, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(readFile(dir.path() / "backup" / "b"), "older good copy");
    EXPECT_FALSE(fs::exists(dir.path() / "backup" / "c"));
}

// Import folders of random files: lengths that are and are not whole records,
// random names with the areas' prefixes, links. Nothing may crash, nothing
// outside \data may change, and an area is only ever imported whole.
TEST(ImportRandomFolders, NeverCrashAndNeverTouchAnythingOutside) {
    test::TempProgramFolder dir;
    std::mt19937 rng(17);
    // Gives 0 to n - 1, so n must be above 0. With the fixed seed a failing round comes up again
    // in the next run.
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const fs::path outside = dir.path() / "outside";
    const std::string guard(1626 * 392, 'g');
    writeFile(outside, guard);
    const char* prefixes[] = {"addr.vqd", "vqnotes.vqd", "dnote", "dtask", "dsch", "x"};
    for (int round = 0; round < 60; ++round) {
        const fs::path src = dir.path() / ("src" + std::to_string(round));
        fs::create_directories(src);
        // From 0 to 7 files, so an empty import folder occurs too.
        const int files = below(8);
        for (int i = 0; i < files; ++i) {
            std::string name = prefixes[below(6)];
            // The first two entries are whole file names with a dot and stay as they are; the
            // others get a number, as in "dsch417".
            if (name.find('.') == std::string::npos) name += std::to_string(below(1000));
            if (below(10) == 0) name += below(2) ? "\\..\\x" : "\x01";
            const fs::path p = src / name;
            if (below(8) == 0) {
                std::error_code ec;
                // Half of the links lead to the guarded file and half to nothing. The overload
                // with an error code does not throw when the name is already taken in this folder.
                fs::create_symlink(below(2) ? outside : fs::path("missing"), p, ec);
                continue;
            }
            // One record of each kind, two records of 392 and of 1626, and the lengths 0 and 1,
            // all taken 1 to 3 times. Size and name are drawn separately, so many files have a
            // length that does not suit their area.
            const std::size_t sizes[] = {0, 392, 610, 710, 1030, 1626, 784, 1, 3252};
            std::string bytes(sizes[below(9)] * static_cast<std::size_t>(1 + below(3)), '\0');
            for (char& c : bytes)
                c = static_cast<char>(rng() & 0xFF);
            writeFile(p, bytes);
        }
        ImportChoice c;
        c.schedule = below(2);
        c.contacts = below(2);
        c.deskslips = below(2);
        c.mode = below(2) ? ImportMode::Add : ImportMode::Erase;
        c.source = src;
        // The data folder is not cleared between rounds, so later imports add to or replace what
        // earlier ones left there.
        const ImportReport r = RunImport(dir.path(), c);
        // Whether an area was imported is left open, since a random folder may rightly be refused;
        // what must hold in either case is that none was left half done.
        for (const AreaResult& a : r.areas)
            EXPECT_TRUE(a.leftAsItWas);
        for (const auto& e : fs::directory_iterator(dir.data())) {
            const std::string n = e.path().filename().string();
            EXPECT_NE(n[0], '.') << "scratch file left: " << n;
            // A link in the data folder would mean that an import had taken over the link in place
            // of file content.
            EXPECT_FALSE(fs::is_symlink(e.path()));
        }
    }
    EXPECT_TRUE(readFile(outside) == guard);
}
