/*
 * Checks the conversion between UTF-8 and Windows-1252 bytes, the case rules for those bytes, and
 * the helpers that build and read fixed-width text and 16-bit fields. The conversion cases run
 * both ways, so a character the code page lacks is seen to become a question mark and to stay one.
 */
#include "store/ansi.h"
#include "store/fields.h"

#include <gtest/gtest.h>

using namespace kd;

TEST(Ansi, Utf8RoundTripKeepsWindows1252AndMarksTheRest) {
    // Some literals are split in two because a hex escape takes in every hex digit after it: \x80
    // followed directly by 5 would be read as one number.
    struct Case {
        const char* utf8;
        std::string ansi;
        const char* back;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9"}, // é in the Latin-1 half
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5",
         "\xE2\x82\xAC"
         "5"}, // € lives at 0x80
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"\xE4\xB8\xAD"
         "x",
         "?x", "?x"},                   // CJK: not in the code page
        {"\xF0\x9F\x98\x80", "?", "?"}, // emoji
        {"\xC3", "?", "?"},             // cut sequence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ansi::fromUtf8(c.utf8), c.ansi) << c.utf8;
        EXPECT_EQ(ansi::toUtf8(ansi::fromUtf8(c.utf8)), c.back) << c.utf8;
    }
}

TEST(Ansi, CaseTableCoversAccentedLetters) {
    // The distance between cases is not constant: E9 to C9 is 0x20, 9A to 8A is 0x10, and FF goes
    // to 9F. A fixed offset would not do.
    EXPECT_EQ(ansi::upper("abc\xE9\xFF\x9A"), "ABC\xC9\x9F\x8A");
    EXPECT_EQ(ansi::lower("ABC\xC9\x9F\x8A"), "abc\xE9\xFF\x9A");
    EXPECT_EQ(ansi::upper("\xF7\xDF"), "\xF7\xDF"); // division sign and sharp s stay
    EXPECT_TRUE(ansi::containsNoCase("Lunch at CAF\xC9 Rouge", "caf\xE9"));
    EXPECT_FALSE(ansi::containsNoCase("Lunch", "lunches"));
    EXPECT_TRUE(ansi::containsNoCase("anything", ""));
}

TEST(Fields, PadCutTrimAndLittleEndian) {
    EXPECT_EQ(padField("abc", 5), "abc  ");
    EXPECT_EQ(padField("abcdef", 3), "abc");
    EXPECT_EQ(trim("  a b \0\0"), "a b");
    // The explicit length of 5 carries the two zero bytes into the call. Zeros and spaces are both
    // cut from the end.
    EXPECT_EQ(trimRight(std::string("x  \0\0", 5)), "x");
    std::string r;
    // The string is empty, so writing at offset 2 must first grow it to 4 bytes. -2 is 0xFFFE,
    // stored as FE FF.
    putLe16(r, 2, -2);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r.substr(2), "\xFE\xFF");
    EXPECT_EQ(getLe16(r, 2), -2);
    EXPECT_EQ(getLe16(le16(4455), 0), 4455);
    // 4455 is 0x1167, so the low byte 67 comes first.
    EXPECT_EQ(le16(4455), "\x67\x11");
    EXPECT_EQ(getLe16("\x01", 0), 0); // short input reads as 0
}
