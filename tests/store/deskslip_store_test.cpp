// The Deskslip file and the notes window's settings, byte for byte.
#include "store/deskslip_store.h"
#include "store/fields.h"
#include "store/notes_settings.h"
#include "support/faulty_storage.h"
#include "support/passthrough_storage.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Only colour and text vary between notes; position, size and date are fixed, so the tests can
// tell records apart by their text alone.
DeskslipRecord note(int colour, const std::string& text) {
    DeskslipRecord r;
    r.colour = static_cast<std::int16_t>(colour);
    r.top = 1000;
    r.left = 2000;
    r.width = 4125;
    r.height = 2880;
    r.textSize = 10;
    r.lastAccessed = "12/21/26";
    r.text = text;
    return r;
}

class DeskslipFile : public ::testing::Test {
protected:
    // Notes are numbered from 1 and colours cycle 2, 3, 4, 5, 1. A failed ASSERT here returns from
    // fill only, and the calling test carries on with fewer records.
    void fill(int n) {
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(
                AppendDeskslip(folder.path(), note(i % 5 + 1, "note " + std::to_string(i))));
    }
    // Reads the texts in file order, which is also the numbering order. EXPECT is used because
    // ASSERT cannot return from a function that gives back a value.
    std::vector<std::string> texts() {
        std::vector<DeskslipRecord> all;
        EXPECT_TRUE(ReadAllDeskslips(folder.path(), all));
        std::vector<std::string> out;
        for (const auto& r : all)
            out.push_back(r.text);
        return out;
    }
    fs::path file() const { return DeskslipFilePath(folder.path()); }
    fs::path scratch() const { return DeskslipScratchPath(folder.path()); }
    test::TempProgramFolder folder;
};

// Writes the scratch file and then fails, as a rename that the system refuses
// would; the scratch file is left for the caller to clear.
class RefusedRename final : public test::PassThroughStorage {
public:
    // The target path is ignored, so the Deskslip file keeps its old bytes while a scratch file
    // really exists.
    Status replace(const fs::path&, std::string_view d, const fs::path& s) override {
        writeFile(s, std::string(d));
        return Status::Fail("injected failure");
    }
};

} // namespace

// A record is 1030 bytes: 30 of fixed fields, then 1000 of text padded with spaces.
TEST(DeskslipRecordLayout, FieldsSitAtTheirOffsets) {
    DeskslipRecord r = note(3, "  Shopping\r\nmilk  ");
    r.top = -1;
    r.width = 0x1234;
    // Width and height have four different bytes between them, so swapped fields or a reversed
    // byte order cannot pass unnoticed.
    r.height = 0x0102;
    r.textSize = 15;
    r.reserved = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const std::string b = r.encode();
    ASSERT_EQ(b.size(), 1030u);
    // The explicit length is needed because a string made from the bare literal would stop at the
    // zero byte.
    EXPECT_EQ(b.substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(b.substr(2, 2), std::string("\xFF\xFF", 2));
    EXPECT_EQ(b.substr(4, 2), le16(2000));
    EXPECT_EQ(b.substr(6, 2), std::string("\x34\x12", 2)); // width before height
    EXPECT_EQ(b.substr(8, 2), std::string("\x02\x01", 2));
    EXPECT_EQ(b.substr(10, 2), le16(15));
    EXPECT_EQ(b.substr(12, 8), r.reserved);
    EXPECT_EQ(b.substr(20, 10), "12/21/26  ");
    // The outer spaces are trimmed when encoding while the line break inside stays: 8 + 2 + 4 = 14
    // bytes.
    EXPECT_EQ(b.substr(30, 14), "Shopping\r\nmilk");
    EXPECT_EQ(b.substr(44), std::string(1000 - 14, ' '));

    const DeskslipRecord back = DeskslipRecord::decode(b);
    EXPECT_EQ(back.width, 0x1234);
    EXPECT_EQ(back.height, 0x0102);
    EXPECT_EQ(back.reserved, r.reserved);
    EXPECT_EQ(back.lastAccessed, "12/21/26");
    EXPECT_EQ(back.text, "Shopping\r\nmilk");
    // Decoding strips the padding and encoding puts it back, so a record that is read and saved
    // unchanged keeps its bytes.
    EXPECT_EQ(back.encode(), b);
}

TEST_F(DeskslipFile, AppendWritesZeroReservedAndOverwriteKeepsTheCount) {
    DeskslipRecord r = note(1, "one");
    // Appending must clear these bytes even when the caller set them, whereas encode alone writes
    // them as given.
    r.reserved = "XXXXXXXX";
    int n = 0;
    ASSERT_TRUE(AppendDeskslip(folder.path(), r, &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(readFile(file()).substr(12, 8), std::string(8, '\0'));
    fill(3);
    // After "one" the filled notes are records 2 to 4, so this replaces "note 3".
    ASSERT_TRUE(WriteDeskslip(folder.path(), 4, note(2, "four")));
    EXPECT_EQ(CountDeskslips(folder.path()), 4);
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "note 1", "note 2", "four"}));
    // A record the file does not hold is not made by an overwrite.
    EXPECT_FALSE(WriteDeskslip(folder.path(), 5, note(2, "five")));
    EXPECT_EQ(CountDeskslips(folder.path()), 4);
}

TEST_F(DeskslipFile, DeleteClosesTheGapAndLeavesNoScratchFile) {
    fill(5);
    // Later records move up by one, so "note 3" becomes number 2. A number held from before a
    // delete may then point at another note.
    ASSERT_TRUE(DeleteDeskslip(folder.path(), 2));
    EXPECT_EQ(texts(), (std::vector<std::string>{"note 1", "note 3", "note 4", "note 5"}));
    EXPECT_FALSE(fs::exists(scratch()));

    // Number 1 is deleted each time because the rest close up. Removing the last note leaves an
    // empty file, not a missing one.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(DeleteDeskslip(folder.path(), 1));
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(fs::file_size(file()), 0u);
    EXPECT_FALSE(fs::exists(scratch()));
}

TEST_F(DeskslipFile, DeleteOfANumberTheFileLacksChangesNothing) {
    fill(2);
    const std::string before = readFile(file());
    // Valid numbers run from 1 to the count, so with two notes 3 is the first one too high.
    for (int n : {0, -1, 3})
        EXPECT_FALSE(DeleteDeskslip(folder.path(), n)) << n;
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(DeskslipFile, DeleteKeepsAPartialTail) {
    fill(2);
    // Four bytes are too few for a record, so they are not counted as a note, but the rewrite must
    // still carry them over.
    writeFile(file(), readFile(file()) + "tail");
    ASSERT_TRUE(DeleteDeskslip(folder.path(), 1));
    const std::string after = readFile(file());
    EXPECT_EQ(after.size(), 1030u + 4);
    EXPECT_EQ(after.substr(1030), "tail");
    EXPECT_EQ(texts(), std::vector<std::string>{"note 2"});
}

TEST_F(DeskslipFile, AFailedDeleteLeavesTheFileAndNoScratch) {
    fill(3);
    const std::string before = readFile(file());
    {
        // The scratch file has been written by the time the failure is reported, so the delete has
        // to remove it itself.
        RefusedRename refused;
        EXPECT_FALSE(DeleteDeskslip(folder.path(), 2));
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_FALSE(fs::exists(scratch()));
    // Every write of the delete failing in turn, the same.
    for (int at = 1; at <= 3; ++at) {
        writeFile(file(), before);
        // Declared outside the inner block so that the result outlives the faulty storage, and the
        // checks run after it is gone.
        Status s;
        {
            test::FaultyStorage faulty(at);
            s = DeleteDeskslip(folder.path(), 2);
        }
        EXPECT_FALSE(fs::exists(scratch())) << at;
        if (s)
            EXPECT_EQ(texts(), (std::vector<std::string>{"note 1", "note 3"})) << at;
        else
            EXPECT_EQ(readFile(file()), before) << at;
        // With the failure at 1 or 3 the delete must still succeed and close the gap; at 2 it must
        // fail with the old bytes in place.
        EXPECT_EQ(s.ok(), at != 2) << at; // only the replacement itself matters
    }
}

TEST_F(DeskslipFile, AScratchFileLeftByAKillIsDiscardedByTheNextDelete) {
    fill(3);
    const std::string before = readFile(file());
    const pid_t pid = fork();
    if (pid == 0) {
        test::FaultyStorage dies(2, test::FaultyStorage::Mode::Die); // at the replacement
        (void)DeleteDeskslip(folder.path(), 1); // never returns: killed at the replacement
        // Leaves without running destructors, so the child's copy of the fixture cannot act on the
        // folder the parent goes on to check.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // A child whose delete returned would exit with 0, so 77 shows that it died inside the storage
    // call.
    EXPECT_EQ(WEXITSTATUS(status), 77);
    EXPECT_EQ(readFile(file()), before);
    // The leftover is planted by hand, so the next delete meets one whatever the killed child left
    // behind.
    writeFile(scratch(), "left over from a kill");
    ASSERT_TRUE(DeleteDeskslip(folder.path(), 1));
    EXPECT_EQ(texts(), (std::vector<std::string>{"note 2", "note 3"}));
    EXPECT_FALSE(fs::exists(scratch()));
}

TEST_F(DeskslipFile, AnUnreadableFileIsAnErrorAndIsNotRewritten) {
    fill(2);
    const std::string before = readFile(file());
    // Both kinds of read fail and hand back an empty buffer, which looks just like an empty file.
    // A delete that ignored the status could then write that emptiness over the notes.
    class Unreadable final : public test::PassThroughStorage {
    public:
        Status readAll(const fs::path&, std::string& out) override {
            out.clear();
            return Status::Fail("cannot read");
        }
        Status readAt(const fs::path&, std::uint64_t, std::size_t, std::string& out) override {
            out.clear();
            return Status::Fail("cannot read");
        }
    } unreadable;
    std::vector<DeskslipRecord> all;
    EXPECT_FALSE(ReadAllDeskslips(folder.path(), all));
    DeskslipRecord one;
    EXPECT_FALSE(ReadDeskslip(folder.path(), 1, one));
    EXPECT_FALSE(DeleteDeskslip(folder.path(), 1));
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(DeskslipFile, ImportAppendsAnotherFilesRecords) {
    fill(2);
    const fs::path other = folder.path() / "backup.vqd";
    // The source holds one whole record and seven stray bytes. Only the record is taken over; a
    // partial tail from another file would put every later record out of step.
    writeFile(other, note(4, "imported").encode() + "partial");
    int added = 0;
    ASSERT_TRUE(AppendDeskslipFile(folder.path(), other, &added));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"note 1", "note 2", "imported"}));
    // A missing source is an error, not an import of zero notes. The count argument may be left
    // out.
    EXPECT_FALSE(AppendDeskslipFile(folder.path(), folder.path() / "missing.vqd"));
    EXPECT_FALSE(fs::exists(scratch()));
}

TEST(NotesSettingsFile, WrittenByteForByteAndReadBack) {
    test::TempProgramFolder folder;
    const fs::path path = NotesSettingsPath(folder.path());
    writeFile(path, std::string(14, 'z')); // slots 6 and 7 are not ours
    NotesSettings s;
    s.top = 1200;
    s.left = -300;
    s.height = 4995;
    s.width = 8550;
    s.useScheduleLook = true;
    ASSERT_TRUE(WriteNotesSettings(folder.path(), s));
    // 1200 is 0x04B0, so B0 04; -300 is 0xFED4, so D4 FE. Height comes before width here, the
    // reverse of a Deskslip record.
    EXPECT_EQ(readFile(path), std::string("\xB0\x04"
                                          "\xD4\xFE"
                                          "\x83\x13"
                                          "\x66\x21"
                                          "\x01\x00"
                                          "zzzz",
                                          14));
    const NotesSettings back = ReadNotesSettings(folder.path());
    EXPECT_TRUE(back.stored);
    EXPECT_EQ(back.top, 1200);
    EXPECT_EQ(back.left, -300);
    EXPECT_EQ(back.height, 4995);
    EXPECT_EQ(back.width, 8550);
    EXPECT_TRUE(back.useScheduleLook);

    s.useScheduleLook = false;
    ASSERT_TRUE(WriteNotesSettings(folder.path(), s));
    EXPECT_EQ(readFile(path).substr(8, 2), std::string("\x00\x00", 2));
}

TEST(NotesSettingsFile, MissingOrShortGivesTheDefaults) {
    test::TempProgramFolder folder;
    const fs::path path = NotesSettingsPath(folder.path());
    // The empty string stands for no file at all, and nine bytes are one short of the five slots
    // needed.
    for (const std::string& bytes : {std::string(), std::string(9, '\x01')}) {
        if (!bytes.empty()) writeFile(path, bytes);
        const NotesSettings s = ReadNotesSettings(folder.path());
        EXPECT_FALSE(s.stored);
        EXPECT_EQ(s.width, 8550);
        EXPECT_EQ(s.height, 4995);
        EXPECT_FALSE(s.useScheduleLook);
    }
    // Slot 5 means ticked only as 1.
    writeFile(path, std::string(8, '\0') + std::string("\x02\x00", 2));
    // These ten bytes are enough to be read, so the false comes from the value 2 and not from a
    // short file.
    EXPECT_FALSE(ReadNotesSettings(folder.path()).useScheduleLook);
}
