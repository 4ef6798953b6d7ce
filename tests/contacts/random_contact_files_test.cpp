// Random bytes in the contact file and the contact book's layout file meet
// every reader: nothing crashes (the sanitisers watch every access) and the
// results keep their shapes.
#include "contacts/contact_printout.h"
#include "contacts/contact_rows.h"
#include "plain_sorted_order.h"
#include "store/ansi.h"
#include "store/contact_book_layout.h"
#include "store/contact_store.h"
#include "support/random_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace kd;
using namespace std::string_view_literals;
using F = ContactRecord::Field;

namespace {

// Writes random contact files and layout files and holds what the readers return against results
// worked out plainly in the test. A round writes whole records with perhaps a piece of one behind
// them, then reads them through the store, the rows of a book and letter tab, the sort and the
// printout. The layout file gets its random bytes at the end of the round. The bytes and choices
// come from one generator built from a fixed number, so a draw added or removed changes the draws
// after it.
struct Bytes : test::RandomBytes {
    using RandomBytes::RandomBytes;
    // A record of plausible fields with random bytes mixed in.
    std::string record() {
        if (below(3) == 0) return random(ContactRecord::kSize);
        ContactRecord c;
        static const char* kBooks[] = {"Main", "Work", "work", "", "Main  ", "\x01\xFF", "Club"};
        for (int f = 0; f < ContactRecord::kFieldCount; ++f)
            c.fields[static_cast<std::size_t>(f)] = random(static_cast<std::size_t>(
                below(static_cast<int>(ContactRecord::kWidth[static_cast<std::size_t>(f)] + 5))));
        c[F::BookName] = kBooks[below(7)];
        std::string rec = c.encode();
        if (below(4) == 0) std::fill(rec.begin(), rec.end(), '\0');
        return rec;
    }
};

} // namespace

TEST(RandomContactFiles, EveryReaderKeepsItsShape) {
    test::TempProgramFolder dir;
    const fs::path file = ContactFilePathIn(dir.path());
    const ContactStore store(file, dir.path());
    Bytes b(20261222);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int records = b.below(12);
        for (int i = 0; i < records; ++i)
            bytes += b.record();
        // The tail has 0 to 1625 bytes, so it is never a whole record and must not be counted.
        // With 3 records and a tail of 100 the file has 4978 bytes, and ReadAllBytes() has to
        // return 4878.
        if (b.below(2)) bytes += b.random(static_cast<std::size_t>(b.below(1626)));
        test::writeFile(file, bytes);

        EXPECT_EQ(store.ContactCount(), records);
        std::vector<std::string> names;
        ASSERT_TRUE(store.ListBookNames(names));
        ASSERT_FALSE(names.empty());
        // Main heads the list even when the file has no records.
        EXPECT_EQ(names[0], "Main");
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        std::string whole;
        ASSERT_TRUE(store.ReadAllBytes(whole));
        EXPECT_EQ(whole.size(), static_cast<std::size_t>(records) * 1626);

        for (const std::string& book : names) {
            for (int tab : {0, b.below(kTabCount)}) {
                const ContactRows rows = BuildContactRows(whole, book, tab);
                std::vector<ContactRecord> shown;
                for (int r = 0; r < rows.size(); ++r) {
                    const int n = rows.recordNumber(r);
                    ASSERT_GE(n, 1);
                    ASSERT_LE(n, records);
                    EXPECT_EQ(rows.cell(r, ContactRows::kRecordColumn), std::to_string(n));
                    for (int c = 0; c < ContactRows::kRecordColumn; ++c) {
                        const std::string cell = rows.cell(r, c);
                        // The cast matters where char is signed: a byte from 0x80 up would be
                        // negative there and pass for a control character.
                        EXPECT_TRUE(std::none_of(cell.begin(), cell.end(), [](char ch) {
                            return static_cast<unsigned char>(ch) < 0x20;
                        }));
                    }
                    shown.push_back(store.ReadContact(n));
                }
                // The rows are the records of the book (trailing blanks aside) and letter.
                std::vector<int> expected;
                for (int n = 1; n <= records; ++n) {
                    const std::string_view rec = std::string_view(whole).substr(
                        static_cast<std::size_t>(n - 1) * 1626, 1626);
                    std::string_view name = ContactField(rec, F::BookName);
                    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
                        name.remove_suffix(1);
                    // Byte 36 is the first of the last name, after 10 bytes, a first name of 25
                    // and a middle initial of 1. Tab 0 takes every letter, tab 1 wants A and tab 3
                    // wants C.
                    if (name == book && (tab == 0 || ansi::toUpper(rec[36]) == 'A' + tab - 1))
                        expected.push_back(n);
                }
                std::vector<int> numbers;
                for (int r = 0; r < rows.size(); ++r)
                    numbers.push_back(rows.recordNumber(r));
                // Comparing the lists in sequence also checks that the unsorted rows keep the
                // order of the file.
                EXPECT_EQ(numbers, expected) << book << " tab " << tab;
                const int col = b.below(ContactRows::kColumns);
                // Rows with equal text keep their file order, so there is one right answer and the
                // two orders can be compared number by number.
                EXPECT_EQ(SortedOrder(rows, col), test::PlainSortedOrder(rows, col)) << col;
                const auto lines = ContactListPrintout(TabCaption(tab), shown);
                // Holds for an empty selection as well: the printout has lines of its own besides
                // the contacts.
                EXPECT_GE(lines.size(), 5u);
            }
        }
        // Includes -1, 0 and two numbers past the end, which have to give a record that still
        // encodes to full length.
        for (int n = -1; n <= records + 2; ++n)
            EXPECT_EQ(store.ReadContact(n).encode().size(), 1626u);

        std::string layout = b.random(static_cast<std::size_t>(b.below(90)));
        test::writeFile(ContactBookLayoutPath(dir.path()), layout);
        ContactBookLayout l;
        // The read has to succeed whatever the 0 to 89 bytes are, and still give usable columns:
        // an order that holds 1 to 16 once each, and widths of at least 1.
        ASSERT_TRUE(ReadContactBookLayout(dir.path(), l));
        std::vector<int> order(l.order.begin(), l.order.end());
        std::sort(order.begin(), order.end());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(order[static_cast<std::size_t>(i)], i + 1) << "the order is each column once";
        for (std::int16_t w : l.widths)
            EXPECT_GE(w, 1);
    }
}
