/*
 * Checks fixed-size records and two-byte slots, both numbered from 1, and a whole-file read
 * through storage(), against real files in a temporary folder. The tests plant or build up raw
 * bytes, act on them and mostly compare what is left on disk, which pins the layout and not just
 * the round trip. Records are four bytes long here, so an expected file can be spelled out in
 * full.
 */
#include "store/record_file.h"
#include "store/slot_file.h"
#include "support/syscall_faults.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {
std::string rec(char c) {
    return std::string(4, c);
}
} // namespace

// Members are built in the order declared: file takes its path from dir, and rf takes file, so dir
// must come first. r.dat itself is not created, and each test starts without it.
class RecordFileTest : public ::testing::Test {
protected:
    test::TempProgramFolder dir;
    fs::path file = dir.data() / "r.dat";
    RecordFile rf{file, 4};
};

TEST_F(RecordFileTest, MissingFileIsEmptyAndReadsZeros) {
    EXPECT_EQ(rf.count(), 0);
    EXPECT_EQ(rf.read(1), std::string(4, '\0'));
    EXPECT_TRUE(rf.readAll().empty());
    EXPECT_FALSE(fs::exists(file)); // reading creates nothing
}

TEST_F(RecordFileTest, PartialTailIsIgnoredAndOverwrittenByAppend) {
    writeFile(file, rec('a') + rec('b') + "cc");
    // Ten bytes at four a record make two whole records and a tail of two, so record 3 reads as
    // missing.
    EXPECT_EQ(rf.count(), 2);
    EXPECT_EQ(rf.read(3), std::string(4, '\0'));
    ASSERT_EQ(rf.readAll().size(), 2u);
    ASSERT_TRUE(rf.append(rec('d')));
    // The append goes to offset 8, after the last whole record, not to the file's end at 10, which
    // would leave the new record out of step with the numbering.
    EXPECT_EQ(readFile(file), rec('a') + rec('b') + rec('d'));
}

TEST_F(RecordFileTest, AppendOverwriteAndRemoveKeepOrder) {
    for (char c : {'a', 'b', 'c'})
        ASSERT_TRUE(rf.append(rec(c)));
    ASSERT_TRUE(rf.overwrite(2, "BB")); // short records are zero-filled
    // The explicit length keeps the zero bytes; a plain literal would end at the first one.
    EXPECT_EQ(rf.read(2), std::string("BB\0\0", 4));
    ASSERT_TRUE(rf.remove(2, dir.path() / "scratch"));
    EXPECT_EQ(readFile(file), rec('a') + rec('c'));
    EXPECT_FALSE(fs::exists(dir.path() / "scratch"));
    // A number beyond the end rewrites the file unchanged.
    ASSERT_TRUE(rf.remove(9, dir.path() / "scratch"));
    EXPECT_EQ(readFile(file), rec('a') + rec('c'));
    // Overwriting past the end fills the gap with zero records.
    ASSERT_TRUE(rf.overwrite(4, rec('z')));
    // Two records were left after the removals, so writing number 4 makes number 3 the gap.
    EXPECT_EQ(rf.count(), 4);
    EXPECT_EQ(rf.read(3), std::string(4, '\0'));
}

TEST_F(RecordFileTest, SlotFileTouchesOnlyItsSlots) {
    fs::path p = dir.config() / "s.vqc";
    std::string original;
    for (int i = 0; i < 20; ++i)
        original += static_cast<char>(0xA0 + i);
    writeFile(p, original);
    SlotFile sf(p);
    // Slot 3 starts at (3 - 1) * 2 = 4, so two values fill bytes 4 to 7, low byte first, and -1 is
    // stored as FF FF.
    ASSERT_TRUE(sf.write(3, {1, -1}));
    std::string now = readFile(p);
    EXPECT_EQ(now.substr(0, 4), original.substr(0, 4));
    EXPECT_EQ(now.substr(4, 4), std::string("\x01\x00\xFF\xFF", 4));
    EXPECT_EQ(now.substr(8), original.substr(8));
    EXPECT_EQ(sf.read(4), -1);
    EXPECT_EQ(sf.read(50), 0); // beyond the end
    // Writing far out in a short file zero-fills between.
    SlotFile fresh(dir.config() / "t.vqc");
    ASSERT_TRUE(fresh.write(19, 6));
    // Slot 19 starts at 18 * 2 = 36, which is the length of the zero fill.
    EXPECT_EQ(readFile(fresh.path()), std::string(36, '\0') + std::string("\x06\x00", 2));
}

TEST_F(RecordFileTest, AReadIntoAStringOfAnEarlierReadGivesOnlyTheNewBytes) {
    // The string keeps its room from one read to the next; what it held
    // before never shows through.
    std::string bytes(64, '#');
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<Status()> read;
        // Whether the read should report success; a missing file does, with no bytes, while a
        // folder does not.
        bool ok;
        std::string expect;
    } const cases[] = {
        {"a shorter file", [&] { writeFile(file, "abcdefgh"); },
         [&] { return storage().readAll(file, bytes); }, true, "abcdefgh"},
        {"the same length again", [&] { writeFile(file, "ijklmnop"); },
         [&] { return storage().readAll(file, bytes); }, true, "ijklmnop"},
        {"a longer file", [&] { writeFile(file, std::string(100, 'z')); },
         [&] { return storage().readAll(file, bytes); }, true, std::string(100, 'z')},
        {"no file", [&] { fs::remove(file); }, [&] { return storage().readAll(file, bytes); }, true,
         ""},
        {"a failed read", [&] { writeFile(file, "abcdefgh"); },
         [&] {
             test::FailingCall fail({sys::Call::Read});
             return storage().readAll(file, bytes);
         },
         false, ""},
        {"a failed look at the file", [&] { bytes = "left over"; },
         [&] {
             test::FailingCall fail({sys::Call::Fstat});
             return storage().readAll(file, bytes);
         },
         false, ""},
        {"a folder", [&] { bytes = "left over"; },
         [&] { return storage().readAll(dir.data(), bytes); }, false, ""},
    };
    // The cases must run in this order: they share bytes and the file, and each read starts with
    // what the case before left there, unless its arrange step replaces it.
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(static_cast<bool>(c.read()), c.ok) << c.what;
        EXPECT_EQ(bytes, c.expect) << c.what;
    }
}
