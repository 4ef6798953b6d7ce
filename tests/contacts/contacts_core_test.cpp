// The contact book's data side: which rows a book and a tab show, their
// cells, the status text, sorting, the resize rules and both printouts.
#include "contacts/book_geometry.h"
#include "contacts/contact_printout.h"
#include "contacts/contact_rows.h"
#include "plain_sorted_order.h"
#include "store/contact_record.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kd;
using F = ContactRecord::Field;

namespace {

// The book defaults to "Main" because a blank book name would keep the record out of every book.
ContactRecord contact(const std::string& first, const std::string& last,
                      const std::string& book = "Main") {
    ContactRecord c;
    c[F::FirstName] = first;
    c[F::LastName] = last;
    c[F::BookName] = book;
    return c;
}

// Lays the encoded records end to end with nothing before or between them, so the nth contact
// given becomes record number n, counted from 1.
std::string file(std::initializer_list<ContactRecord> records) {
    std::string bytes;
    for (const ContactRecord& c : records)
        bytes += c.encode();
    return bytes;
}

std::vector<std::string> column(const ContactRows& rows, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < rows.size(); ++r)
        out.emplace_back(rows.cell(r, col));
    return out;
}

} // namespace

// The letter is the first byte of the last name, in either case: "smith" is under S, but " Space"
// begins with a blank and shows only under All. Book names differ by case but not by trailing
// blanks, so "Main   " is Main and "main" is another book. Tabs 1 to 26 are A to Z: 'A' + 19 - 1 =
// 'S'.
TEST(ContactRowsTest, BookAndTabChooseTheRowsInFileOrder) {
    const std::string bytes =
        file({contact("Ann", "smith"), contact("Bob", "Stone", "Work"), contact("Cy", "Sand"),
              contact("Dee", " Space"), contact("Eve", "9Lives"), contact("Fay", "Adams", ""),
              contact("Gus", "Salt", "Main   "), contact("Hal", "Quin", "main")});
    struct Case {
        const char* book;
        int tab;
        std::vector<std::string> first;
    } cases[] = {
        {"Main", 0, {"Ann", "Cy", "Dee", "Eve", "Gus"}},
        {"Main", 19 /* S */, {"Ann", "Cy", "Gus"}},
        {"Main", 17 /* Q */, {}},
        {"main", 17, {"Hal"}},
        {"Work", 0, {"Bob"}},
        {"", 0, {}}, // a blank book name belongs to no book
        {"Main", 1 /* A */, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " tab " + std::to_string(c.tab));
        const ContactRows rows = BuildContactRows(bytes, c.book, c.tab);
        EXPECT_EQ(column(rows, 0), c.first);
    }
    const ContactRows all = BuildContactRows(bytes, "Main", 0);
    // Record numbers count all records in the file, not the rows shown. Bob is 2 and Fay is 6, so
    // both numbers are skipped and the fifth row is record 7.
    EXPECT_EQ(column(all, ContactRows::kRecordColumn),
              (std::vector<std::string>{"1", "3", "4", "5", "7"}));
    EXPECT_EQ(all.recordNumber(4), 7);
    EXPECT_EQ(all.cell(2, 2), "Space") << "cells are trimmed";
    EXPECT_EQ(TabCaption(0), "All");
    EXPECT_EQ(TabCaption(26), "Z");
}

TEST(ContactRowsTest, StatusTextAndCellsOfOddBytes) {
    EXPECT_EQ(EntriesText(12), " 12 entries     ");
    EXPECT_EQ(EntriesText(0), " 0 entries     ");
    // The literal is split because a hex escape swallows every hex digit after it: "\x02Ann" would
    // take the A into the number. Control bytes at the ends vanish from the cell, and the tab
    // inside becomes a blank.
    ContactRecord c = contact("\x01\x02"
                              "Ann\tLee\x7F",
                              "Mc\x81\x9D");
    c[F::City] = std::string(25, '\0');
    // One real record, then 1626 zero bytes that make a full second record, then four bytes too
    // few to be a third.
    ContactRows rows = BuildContactRows(file({c}) + std::string(1626, '\0') + "tail", "Main", 0);
    ASSERT_EQ(rows.size(), 1) << "an all-zero record is in no book, the tail no record";
    EXPECT_EQ(rows.cell(0, 0), "Ann Lee");
    EXPECT_EQ(rows.cell(0, 2), "Mc\x81\x9D");
    EXPECT_EQ(rows.cell(0, 4), "");
}

TEST(ContactRowsTest, SortingComparesTextsAscendingWithoutCaseAndIsStable) {
    ContactRecord a = contact("a", "b"), b = contact("b", "B"), c = contact("c", "10"),
                  d = contact("d", "9"), e = contact("e", "a");
    const ContactRows rows = BuildContactRows(file({a, b, c, d, e}), "Main", 0);
    const std::vector<int> order = SortedOrder(rows, 2);
    std::vector<std::string> firsts;
    for (int r : order)
        firsts.emplace_back(rows.cell(r, 0));
    // Folded, "b" and "B" are equal, so the shown bytes decide: 'B' is 0x42 and 'b' is 0x62, which
    // puts contact b before contact a despite the file order.
    EXPECT_EQ(firsts, (std::vector<std::string>{"c", "d", "e", "b", "a"}))
        << "10 before 9, a before b, B and b by their bytes";
    EXPECT_EQ(SortedOrder(rows, ContactRows::kRecordColumn), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ContactRowsTest, LongTextsSharingTheirFirstBytesSortAsTheWholeTexts) {
    // Names alike in their first 8 or 16 bytes, in case only, or one the
    // start of another; equal ones must keep their file order.
    const char* lasts[] = {"Kowalski-Nowak",
                           "kowalski-nowak",
                           "Kowalski-Nowa",
                           "Kowalski",
                           "KOWALSKI",
                           "Kowalsk",
                           "Kowalski-Nowak",
                           "Kowalskiego",
                           "",
                           "Zed",
                           "ab",
                           "AB",
                           "Ab",
                           "M\xFCller",
                           "M\xDCller",
                           "Mueller",
                           "Kowalski-Nowakowska-Wisniewska",
                           "Kowalski-Nowakowska-Wisniewsk",
                           "kowalski",
                           "Kowalski "};
    std::string bytes;
    for (const char* last : lasts)
        bytes += contact("n", last).encode();
    const ContactRows rows = BuildContactRows(bytes, "Main", 0);
    // The checks below name rows by their place in lasts, which holds only if no name, not even
    // the empty one, loses its row.
    ASSERT_EQ(rows.size(), static_cast<int>(std::size(lasts)));
    // Column 0 is "n" in every row, so the file order must come back untouched. The record column
    // sorts as text, so 1 to 20 run 1, 10 to 19, 2, 20, 3 and on.
    for (int col : {2, 0, ContactRows::kRecordColumn})
        EXPECT_EQ(SortedOrder(rows, col), test::PlainSortedOrder(rows, col)) << col;
    const std::vector<int> order = SortedOrder(rows, 2);
    // Rows 3 "Kowalski", 4 "KOWALSKI", 18 "kowalski" and 19 "Kowalski " (trimmed) are one
    // text folded: by their bytes, then in file order.
    const auto at = [&](int row) {
        // Turns a row into its place in the sorted list. Comparing place + 1 proves that two rows
        // are neighbours, not merely in the right order.
        return std::find(order.begin(), order.end(), row) - order.begin();
    };
    EXPECT_EQ(at(4) + 1, at(3));
    EXPECT_EQ(at(3) + 1, at(19)) << "equal shown texts keep file order";
    EXPECT_EQ(at(19) + 1, at(18));
    // Rows 0 and 6 are the same name byte for byte, so file order decides; row 1, the same in
    // small letters, must not come between them.
    EXPECT_EQ(at(0) + 1, at(6));
}

TEST(BookGeometryTest, ResizeRules) {
    // Each size is the window's less a fixed margin: 9660 - 360 = 9300 and 9660 - 525 = 9135
    // across, 6495 - 2280 = 4215 and 6495 - 2820 = 3675 down.
    const BookGeometry g = ComputeBookGeometry(9660, 6495);
    EXPECT_EQ(g.bandBarWidth, 9300);
    EXPECT_EQ(g.headerWidth, 9300);
    EXPECT_EQ(g.tabStripWidth, 9300);
    EXPECT_EQ(g.listWidth, 9135);
    EXPECT_EQ(g.tabStripHeight, 4215);
    EXPECT_EQ(g.listHeight, 3675);
    // Each size is judged alone: 2500 - 2280 = 220 still resizes the tab strip, while 2500 - 2820
    // = -320 becomes -1 for the list.
    const BookGeometry small = ComputeBookGeometry(8000, 2500);
    EXPECT_EQ(small.bandBarWidth, -1) << "the band bar keeps its width";
    EXPECT_EQ(small.headerWidth, 7640);
    EXPECT_EQ(small.tabStripHeight, 220);
    EXPECT_EQ(small.listHeight, -1) << "a negative size is skipped";
    const BookGeometry tiny = ComputeBookGeometry(300, 100);
    EXPECT_EQ(tiny.headerWidth, -1);
    EXPECT_EQ(tiny.listWidth, -1);
    EXPECT_EQ(tiny.tabStripHeight, -1);
}

namespace {
std::vector<std::string> texts(const std::vector<ContactPrintLine>& lines) {
    std::vector<std::string> out;
    for (const ContactPrintLine& l : lines)
        out.push_back(l.text);
    return out;
}
const std::string kRule(180, ' ');
} // namespace

TEST(ContactPrintoutTest, ListHeadingBlocksAndRules) {
    // With no contacts the heading and its rule are still printed. They take five lines, which is
    // why lines[5] further down is the first contact's name.
    const auto empty = ContactListPrintout("All", {});
    EXPECT_EQ(texts(empty), (std::vector<std::string>{"", "", "-All-", "", kRule}));
    EXPECT_EQ(empty[2], (ContactPrintLine{"-All-", 48, true, false}));
    EXPECT_EQ(empty[4], (ContactPrintLine{kRule, 9, false, true}));

    ContactRecord full = contact(" John ", " Smith ");
    full[F::Middle] = "Q";
    full[F::Address] = " 1 Main St ";
    full[F::City] = "Springfield";
    full[F::State] = "IL";
    full[F::Zip] = "62701";
    full[F::HomePhone] = "555-1";
    full[F::WorkPhone] = "555-2";
    full[F::Fax] = "555-5";
    full[F::Cell] = "555-3";
    full[F::Pager] = "555-4";
    full[F::HomeEmail] = "j@home";
    full[F::WorkEmail] = "j@work";
    full[F::WebAddress] = "www.smith.com";
    full[F::Notes] = "line one\r\nline two";
    // These three leave gaps on purpose. An empty field takes neither a line nor a separator, so
    // "Acme" has no blank in front and "NY" stands alone. Without notes, the blank lines before
    // and after them meet.
    ContactRecord onlyLast = contact("", "Acme");
    ContactRecord noMiddle = contact("Ann", "Lee");
    ContactRecord onlyState = contact("Bo", "Ray");
    onlyState[F::State] = "NY";
    const auto lines = ContactListPrintout("S", {full, onlyLast, noMiddle, onlyState});
    const std::vector<std::string> want = {
        "", "", "-S-", "", kRule,
        // one block: name, address lines, numbers home, work, cell, pager, fax
        "John Q. Smith", "1 Main St", "Springfield IL 62701", "555-1 (Home)", "555-2 (Work)",
        "555-3 (Cell)", "555-4 (Pager)", "555-5 (Fax)", "j@home (Home)", "j@work (Work)",
        "www.smith.com", "", "line one", "line two", "", kRule,
        // a last name alone
        "Acme", "", "", kRule, "Ann Lee", "", "", kRule, "Bo Ray", "NY", "", "", kRule};
    EXPECT_EQ(texts(lines), want);
    EXPECT_EQ(lines[5].size, 15);
    EXPECT_TRUE(lines[5].bold);
    EXPECT_EQ(lines[6].size, 9);
    EXPECT_TRUE(lines[6].bold) << "bold stays on after the rule";
    EXPECT_FALSE(lines[6].underline);
}

TEST(ContactPrintoutTest, CardPrintsTheBoxesAsTheyStand) {
    // Unlike the list, the card is printed untrimmed: the address keeps its leading blank, and the
    // empty state leaves both its separators, hence two blanks before the zip. If city, state and
    // zip are all empty, as in bare, that line is dropped.
    CardText c;
    c.banner = "John Q. Smith";
    c.address = " 1 Main St";
    c.city = "Springfield";
    c.zip = "62701";
    c.fax = "555-5";
    c.homePhone = "555-1";
    c.workEmail = "j@work";
    c.notes = "unsaved\r\nnotes";
    const auto lines = ContactCardPrintout(c);
    EXPECT_EQ(texts(lines),
              (std::vector<std::string>{"", "", "John Q. Smith", "", "", "John Q. Smith",
                                        " 1 Main St", "Springfield  62701", "555-1 (Home)",
                                        "555-5 (Fax)", "j@work (Work)", "", "unsaved", "notes"}));
    EXPECT_EQ(lines[2].size, 48);
    EXPECT_EQ(lines[3].size, 12);
    EXPECT_EQ(lines[5].size, 15);
    EXPECT_EQ(lines[6].size, 9);
    const auto bare = ContactCardPrintout([] {
        CardText t;
        t.banner = "Ann Lee";
        return t;
    }());
    EXPECT_EQ(texts(bare), (std::vector<std::string>{"", "", "Ann Lee", "", "", "Ann Lee", ""}));
}
