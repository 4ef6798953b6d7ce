// The contact file: its record, counting, appending, overwriting, deleting
// and the address books, and what it does with files it cannot read.
#include "store/contact_book_layout.h"
#include "store/contact_store.h"
#include "support/faulty_storage.h"
#include "support/passthrough_storage.h"
#include "support/syscall_faults.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Fills in the two names and the book. The other fields keep what a new ContactRecord holds.
ContactRecord contact(const std::string& first, const std::string& last,
                      const std::string& book = "Main") {
    ContactRecord c;
    c[ContactRecord::FirstName] = first;
    c[ContactRecord::LastName] = last;
    c[ContactRecord::BookName] = book;
    return c;
}

class ContactStoreTest : public ::testing::Test {
protected:
    // The order of these three members matters: they are initialised from top to bottom, the file
    // path needs the folder, and the store needs both.
    test::TempProgramFolder dir;
    fs::path file = ContactFilePathIn(dir.path());
    ContactStore store{file, dir.path()};

    // A failed assertion leaves this helper but not the test that called it. The test then runs on
    // with fewer records than it expects.
    void fill(std::initializer_list<ContactRecord> records) {
        for (const ContactRecord& c : records)
            ASSERT_TRUE(store.AppendContact(c));
    }
};

// Every read fails, as a failing disk or a file without read permission would.
class UnreadableStorage final : public test::PassThroughStorage {
public:
    // Only the two reads are replaced in this class. A store that tried to rewrite the file after
    // a failed read would not be stopped here, and the comparison of the file's bytes would show
    // it.
    Status readAll(const fs::path&, std::string& out) override {
        out.clear();
        return Status::Fail("read error");
    }
    Status readAt(const fs::path&, std::uint64_t, std::size_t, std::string& out) override {
        out.clear();
        return Status::Fail("read error");
    }
};

} // namespace

TEST(ContactRecordLayout, FieldsSitAtTheirOffsetsAndTheMarkerIsAlwaysWritten) {
    ContactRecord c;
    // Every field gets its own letter and 2000 characters, more than the widest field of 1000. A
    // wrong offset shows as a wrong letter, and a missing cut shows as a letter running into the
    // next field.
    for (int f = 0; f < ContactRecord::kFieldCount; ++f)
        c.fields[static_cast<std::size_t>(f)] = std::string(2000, static_cast<char>('a' + f));
    c[ContactRecord::Marker] = "whatever";
    const std::string rec = c.encode();
    // The notes start at 626 and take 1000 bytes, which gives the record size of 1626 used
    // throughout these tests.
    ASSERT_EQ(rec.size(), 1626u);
    // The text put into the marker is ignored. Encoding writes eight zeros and two spaces in its
    // place.
    EXPECT_EQ(rec.substr(0, 10), "00000000  ");
    // The book name ends at 496 + 30 = 526 and the notes start at 626. The 100 bytes between them
    // are written as spaces, not as letters.
    EXPECT_EQ(rec.substr(526, 100), std::string(100, ' ')) << "Reserved";
    const struct {
        // Each entry starts where the one before it ends, for example 10 + 25 = 35 and 35 + 1 =
        // 36. The step from the book name to the notes is the exception because of the reserved
        // bytes.
        ContactRecord::Field f;
        std::size_t at, width;
    } layout[] = {{ContactRecord::FirstName, 10, 25},    {ContactRecord::Middle, 35, 1},
                  {ContactRecord::LastName, 36, 25},     {ContactRecord::Address, 61, 50},
                  {ContactRecord::City, 111, 25},        {ContactRecord::State, 136, 25},
                  {ContactRecord::Zip, 161, 10},         {ContactRecord::HomePhone, 171, 25},
                  {ContactRecord::WorkPhone, 196, 25},   {ContactRecord::Fax, 221, 25},
                  {ContactRecord::Cell, 246, 25},        {ContactRecord::Pager, 271, 25},
                  {ContactRecord::HomeEmail, 296, 50},   {ContactRecord::WorkEmail, 346, 50},
                  {ContactRecord::WebAddress, 396, 100}, {ContactRecord::BookName, 496, 30},
                  {ContactRecord::Notes, 626, 1000}};
    for (const auto& l : layout) {
        SCOPED_TRACE(l.at);
        EXPECT_EQ(rec.substr(l.at, l.width), std::string(l.width, static_cast<char>('a' + l.f)));
    }
    // Short texts are filled with spaces; decode keeps the stored bytes.
    const ContactRecord back = ContactRecord::decode(contact("Ann", "Lee").encode());
    // Three letters and 22 spaces fill the 25 bytes. Code that compares names has to use trimmed()
    // and not the raw field.
    EXPECT_EQ(back[ContactRecord::FirstName], "Ann" + std::string(22, ' '));
    EXPECT_EQ(back.trimmed(ContactRecord::FirstName), "Ann");
    EXPECT_EQ(back[ContactRecord::Marker], "00000000  ");
}

TEST_F(ContactStoreTest, NoFileIsAnEmptyStoreAndOpeningMakesTheFile) {
    // A missing file is no error. After these two reads it exists with a length of 0.
    EXPECT_EQ(store.ContactCount(), 0);
    EXPECT_EQ(store.ListBookNames(), std::vector<std::string>{"Main"});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(ContactStoreTest, AppendDeleteAndDeleteAllShapeTheFile) {
    int n = 0;
    // The optional last argument receives the new record's number. Numbers start at 1.
    ASSERT_TRUE(store.AppendContact(contact("Ann", "Lee"), &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(fs::file_size(file), 1626u);
    fill({contact("Bob", "Ray"), contact("Cy", "Day")});
    // Deleting closes the gap: two records of 1626 bytes remain, and the former number 3 is now
    // number 2. A number held from before the delete therefore no longer fits.
    ASSERT_TRUE(store.DeleteContact(2));
    EXPECT_EQ(fs::file_size(file), 3252u);
    EXPECT_EQ(store.ReadContact(2).trimmed(ContactRecord::FirstName), "Cy");
    // The scratch file used for the change must be gone once the delete has succeeded.
    EXPECT_FALSE(fs::exists(dir.path() / "tempxxxx"));
    // Valid numbers run from 1 to the count, which is 2 by now. A refused delete leaves the size
    // as it was.
    EXPECT_FALSE(store.DeleteContact(3)) << "no such record";
    EXPECT_FALSE(store.DeleteContact(0));
    EXPECT_EQ(fs::file_size(file), 3252u);

    ASSERT_TRUE(store.WriteContact(1, contact("Ann", "Smith")));
    EXPECT_EQ(store.ReadContact(1).trimmed(ContactRecord::LastName), "Smith");
    // An overwrite never adds a record. Making a new one is left to AppendContact.
    EXPECT_FALSE(store.WriteContact(3, contact("X", "Y"))) << "beyond the end";
    EXPECT_EQ(store.ContactCount(), 2);

    ASSERT_TRUE(store.DeleteAllContacts());
    // The file itself is removed, not just emptied, and the same store object goes on working as
    // an empty one.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.ContactCount(), 0);
    EXPECT_EQ(store.ListBookNames(), std::vector<std::string>{"Main"});
}

TEST_F(ContactStoreTest, BookNamesAreMainThenFirstAppearanceExactly) {
    // Trailing spaces do not make a new book, but a different case and a leading space do. An
    // empty name adds nothing, and Main is not listed twice. The 40 letters are cut to the field's
    // 30 bytes.
    fill({contact("a", "1", "Work"), contact("b", "2", "Work   "), contact("c", "3", "work"),
          contact("d", "4", ""), contact("e", "5", "Main"), contact("f", "6", " Club"),
          contact("g", "7", std::string(40, 'B'))});
    EXPECT_EQ(store.ListBookNames(),
              (std::vector<std::string>{"Main", "Work", "work", " Club", std::string(30, 'B')}));
    EXPECT_EQ(store.ReadContact(7).bookName(), std::string(30, 'B')) << "cut to 30 on writing";
}

TEST_F(ContactStoreTest, PartialTailAndZeroRecordsAreNoContactsAndNoBooks) {
    fill({contact("Ann", "Lee", "Work")});
    // The 1626 zero bytes are a whole record, so they count as number 2, but their book name adds
    // no book. The 9 bytes after them are too few for a record.
    writeFile(file, readFile(file) + std::string(1626, '\0') + "torn tail");
    EXPECT_EQ(store.ContactCount(), 2);
    EXPECT_EQ(store.ListBookNames(), (std::vector<std::string>{"Main", "Work"}));
    ContactRecord r;
    EXPECT_FALSE(store.ReadContact(3, r)) << "the tail is not a record";
    // An append writes over the torn tail rather than after it.
    ASSERT_TRUE(store.AppendContact(contact("Bob", "Ray")));
    // Two whole records and the new one. Had the append gone after the 9 stray bytes, every later
    // offset would be wrong.
    EXPECT_EQ(fs::file_size(file), 3u * 1626);
    EXPECT_EQ(store.ReadContact(3).trimmed(ContactRecord::FirstName), "Bob");
}

TEST_F(ContactStoreTest, AStaleNumberNeverOverwritesAnotherContact) {
    fill({contact("Ann", "Lee"), contact("Bob", "Ray"), contact("Cy", "Day")});
    ContactRecord held;
    std::string raw;
    // The raw bytes are the record exactly as the file held it. They are handed back with the
    // change, and the store compares them with the file before it writes.
    ASSERT_TRUE(store.ReadContact(3, held, &raw));
    EXPECT_EQ(store.WriteContactIfUnchanged(3, raw, contact("Cy", "Dayton")),
              ContactStore::WriteResult::Written);
    // The write has just changed record 3, so the bytes have to be read again. The earlier copy
    // would already count as stale.
    ASSERT_TRUE(store.ReadContact(3, held, &raw));
    ASSERT_TRUE(store.DeleteContact(1)); // Cy is now number 2; number 3 is gone
    // A number past the end is reported as stale and not as failed, because the contact was there
    // when it was read.
    EXPECT_EQ(store.WriteContactIfUnchanged(3, raw, contact("Cy", "X")),
              ContactStore::WriteResult::Stale);
    // This removes Cy and leaves Bob alone, so the next append gets number 2. The number is valid
    // again but belongs to another contact, which only the comparison of the bytes can tell.
    ASSERT_TRUE(store.DeleteContact(2));
    fill({contact("Dee", "Fox")}); // another contact in number 2
    EXPECT_EQ(store.WriteContactIfUnchanged(2, raw, contact("Cy", "X")),
              ContactStore::WriteResult::Stale);
    EXPECT_EQ(store.ReadContact(2).trimmed(ContactRecord::FirstName), "Dee");
}

TEST_F(ContactStoreTest, AFileThatCannotBeReadIsNeverRewritten) {
    fill({contact("Ann", "Lee"), contact("Bob", "Ray")});
    const std::string before = readFile(file);
    {
        UnreadableStorage broken;
        std::string bytes;
        EXPECT_FALSE(store.ReadAllBytes(bytes));
        EXPECT_FALSE(store.DeleteContact(1));
        EXPECT_FALSE(store.WriteContact(1, contact("X", "Y")));
        EXPECT_FALSE(store.AppendContact(contact("X", "Y")));
        // The bytes passed are the true content of record 1. The answer must therefore be Failed,
        // because the check could not be made, and not Stale.
        EXPECT_EQ(store.WriteContactIfUnchanged(1, before.substr(0, 1626), contact("X", "Y")),
                  ContactStore::WriteResult::Failed);
        std::vector<std::string> names;
        EXPECT_FALSE(store.ListBookNames(names));
        // Even when the read fails the list holds Main, so a caller that shows it has one book to
        // offer.
        EXPECT_EQ(names, std::vector<std::string>{"Main"});
    }
    EXPECT_EQ(readFile(file), before);
}

TEST_F(ContactStoreTest, AFailedChangeLeavesTheOldFile) {
    fill({contact("Ann", "Lee"), contact("Bob", "Ray")});
    const std::string before = readFile(file);
    for (int op = 0; op < 3; ++op) {
        // A new object for every round starts the count again, so it is the first write of each
        // operation that fails.
        test::FaultyStorage faulty(1);
        Status s = op == 0   ? store.DeleteContact(1)
                   : op == 1 ? store.WriteContact(2, contact("X", "Y"))
                             : store.AppendContact(contact("X", "Y"));
        EXPECT_FALSE(s) << op;
    }
    EXPECT_EQ(readFile(file), before);
    // A failed change has to clear its scratch file too.
    EXPECT_FALSE(fs::exists(dir.path() / "tempxxxx"));
}

TEST_F(ContactStoreTest, AnOverwriteWritesTheOneRecordInPlace) {
    fill({contact("Ann", "Lee"), contact("Bob", "Ray"), contact("Cy", "Day")});
    const std::string before = readFile(file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // A file replaced by renaming another over it would have a different inode, so an equal number
    // proves that the write went into the existing file.
    const ino_t inode = st.st_ino;
    ContactRecord held;
    std::string raw;
    ASSERT_TRUE(store.ReadContact(3, held, &raw));
    // Both ways of overwriting are used, the checked one on record 3 and the plain one on record
    // 1, so that the untouched record lies between them.
    ASSERT_EQ(store.WriteContactIfUnchanged(3, raw, contact("Cy", "Dayton")),
              ContactStore::WriteResult::Written);
    ASSERT_TRUE(store.WriteContact(1, contact("Ann", "Smith")));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode) << "the same file, not a replacement";
    const std::string after = readFile(file);
    ASSERT_EQ(after.size(), before.size());
    // Record 2 occupies bytes 1626 to 3251.
    EXPECT_EQ(after.substr(1626, 1626), before.substr(1626, 1626)) << "record 2 untouched";
    EXPECT_EQ(store.ReadContact(1).trimmed(ContactRecord::LastName), "Smith");
    EXPECT_EQ(store.ReadContact(3).trimmed(ContactRecord::LastName), "Dayton");
    EXPECT_FALSE(fs::exists(dir.path() / "tempxxxx"));
    // The journal must not stay behind either once the writes have succeeded.
    EXPECT_FALSE(fs::exists(dir.data() / kJournalName));

    // A partial tail stays a tail; the records before it are written in place.
    writeFile(file, after + "tail");
    ASSERT_TRUE(store.WriteContact(2, contact("Bob", "Rayburn")));
    EXPECT_EQ(readFile(file).substr(3 * 1626), "tail");
    EXPECT_EQ(store.ReadContact(2).trimmed(ContactRecord::LastName), "Rayburn");

    // A read-only file is not written, nor is a record beyond the end made.
    const std::string kept = readFile(file);
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(store.WriteContact(1, contact("X", "Y")));
    // Reading still works, so the bytes passed to the next call are current. The refusal has to be
    // Failed, since nothing about the contact has changed.
    ASSERT_TRUE(store.ReadContact(1, held, &raw));
    EXPECT_EQ(store.WriteContactIfUnchanged(1, raw, contact("X", "Y")),
              ContactStore::WriteResult::Failed);
    ::chmod(file.c_str(), 0644);
    // The file may be written again here, so it is the number that is refused: three records and a
    // 4-byte tail make no record 4.
    EXPECT_FALSE(store.WriteContact(4, contact("X", "Y")));
    EXPECT_EQ(readFile(file), kept);
}

TEST_F(ContactStoreTest, TheListReadGivesTheWholeRecordsOrAFailure) {
    fill({contact("Ann", "Lee"), contact("Bob", "Ray")});
    writeFile(file, readFile(file) + "tail");
    // The two whole records without the 4-byte tail, which the list read is expected to leave out.
    const std::string records = readFile(file).substr(0, 2 * 1626);
    FileBytes bytes;
    ASSERT_TRUE(store.ReadAllBytes(bytes));
    EXPECT_EQ(bytes.view(), records);
    {
        // Every read cut to half its length in turn: the rest is read after it.
        int calls = 0;
        {
            // The first pass injects no fault and counts the calls. The loop below then disturbs
            // each of them once, whatever their number is.
            test::SyscallFault count;
            ASSERT_TRUE(store.ReadAllBytes(bytes));
            calls = count.calls();
        }
        for (int at = 1; at <= calls; ++at) {
            test::SyscallFault shorter(at, test::SyscallFault::Mode::Short);
            // A fresh buffer for every round, so bytes from an earlier good read cannot hide a
            // gap.
            FileBytes again;
            ASSERT_TRUE(store.ReadAllBytes(again)) << at;
            EXPECT_EQ(again.view(), records) << at;
        }
    }
    {
        test::FailingCall reads({sys::Call::Read});
        EXPECT_FALSE(store.ReadAllBytes(bytes));
        // The buffer still held the records from the read before, so a failure has to clear it.
        EXPECT_TRUE(bytes.empty()) << "no part of a file is given as the file";
    }
    // Memory kept from a longer read holds only the new bytes.
    writeFile(file, records.substr(0, 1626));
    // The buffer is used again on purpose. Its content must shrink to the one record that the file
    // has now.
    ASSERT_TRUE(store.ReadAllBytes(bytes));
    EXPECT_EQ(bytes.view(), records.substr(0, 1626));

    // Beyond the size limit the file is refused unread (sparse: nothing on disk).
    {
        const int fd = ::open(file.c_str(), O_WRONLY);
        // Truncating to a larger size extends the file without writing data, which takes it one
        // record past the limit.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxFileBytes) + 1626), 0);
        ::close(fd);
    }
    // Adds up the bytes that read calls ask for. A sum of 0 shows that the size was checked before
    // any content was fetched.
    struct ReadBytes final : sys::Hook {
        std::size_t asked = 0;
        int before(sys::Call c, std::size_t* len) override {
            if (c == sys::Call::Read && len) asked += *len;
            return 0;
        }
    } reads;
    // The hook is a local object, so the previous one has to be put back before this test ends.
    // Only an EXPECT stands in between, which does not return early on failure.
    sys::Hook* previous = sys::setHook(&reads);
    EXPECT_FALSE(store.ReadAllBytes(bytes));
    sys::setHook(previous);
    EXPECT_EQ(reads.asked, 0u);
    EXPECT_TRUE(bytes.empty());
}

TEST(ContactBookLayoutFile, SlotsRoundTripAndBadValuesKeepTheDefaults) {
    test::TempProgramFolder dir;
    ContactBookLayout l;
    ASSERT_TRUE(ReadContactBookLayout(dir.path(), l));
    // The flag tells stored values from defaults. The file now exists, but it is empty and does
    // not count as stored.
    EXPECT_FALSE(l.stored) << "a missing file is made empty and gives the defaults";
    EXPECT_TRUE(fs::exists(ContactBookLayoutPath(dir.path())));
    EXPECT_EQ(l.widths, ContactBookLayout::kDefaultWidths);
    EXPECT_TRUE(l.scheduleLook);

    l.widths[3] = 2222;
    l.top = 500;
    l.scheduleLook = false;
    // A valid order names each number from 1 to 16 once.
    l.order = {16, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ASSERT_TRUE(WriteContactBookLayout(dir.path(), l));
    // 36 slots of 2 bytes. Slots 21 to 36 hold the order, as the bad cases below show.
    EXPECT_EQ(fs::file_size(ContactBookLayoutPath(dir.path())), 72u);
    ContactBookLayout back;
    ASSERT_TRUE(ReadContactBookLayout(dir.path(), back));
    EXPECT_TRUE(back.stored);
    EXPECT_EQ(back.widths[3], 2222);
    EXPECT_EQ(back.top, 500);
    EXPECT_FALSE(back.scheduleLook);
    EXPECT_EQ(back.order, l.order);

    // The first three values lie outside 1 to 16. The last is within range but repeats the 1 that
    // already stands third, so checking the range alone would not be enough.
    struct Case {
        int slot;
        std::int16_t value;
    } bad[] = {{21, 0}, {21, 17}, {22, -3}, {36, 1} /* 1 twice */};
    for (const Case& c : bad) {
        auto slots = l.toSlots();
        // Slots are counted from 1 and the array from 0.
        slots[static_cast<std::size_t>(c.slot - 1)] = c.value;
        slots[0] = -5; // no width
        ContactBookLayout got = ContactBookLayout::FromSlots(slots);
        // One bad entry drops the whole order, because a partly used one would lose a column or
        // show one twice. The widths are judged one by one instead: -5 gives the default 1200, and
        // 2222 stays.
        EXPECT_EQ(got.order, ContactBookLayout{}.order) << c.slot;
        EXPECT_EQ(got.widths[0], 1200);
        EXPECT_EQ(got.widths[3], 2222) << "the readable slots still count";
    }
    // One slot alone: the rest read as 0, so the look switch is off.
    writeFile(ContactBookLayoutPath(dir.path()), std::string("\x10\x00", 2));
    ASSERT_TRUE(ReadContactBookLayout(dir.path(), back));
    // Two bytes are enough for the file to count as stored, unlike an empty one.
    EXPECT_TRUE(back.stored);
    EXPECT_FALSE(back.scheduleLook);
    // The bytes 10 00 are 16. The second width reads as 0, which is no width, and so becomes the
    // default 300.
    EXPECT_EQ(back.widths[0], 16);
    EXPECT_EQ(back.widths[1], 300);
}
