#include "store/ansi.h"
#include "store/fields.h"

#include <gtest/gtest.h>

using namespace kd;

TEST(Ansi, Utf8RoundTripKeepsWindows1252AndMarksTheRest) {
    struct Case {
        const char* utf8;
        std::string ansi;
        const char* back;
        bool changed;
    } cases[] = {
        {"plain", "plain", "plain", false},
        {"caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9", false}, // é in the Latin-1 half
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5",
         "\xE2\x82\xAC"
         "5",
         false}, // € lives at 0x80
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D", false},
        {"\xE4\xB8\xAD"
         "x",
         "?x", "?x", true},                   // CJK: nothing near in the code page
        {"\xF0\x9F\x98\x80", "?", "?", true}, // emoji
        {"\xC3", "?", "?", true},             // cut sequence
        {"?", "?", "?", false},               // a question mark is held exactly
        // The nearest letters: marks dropped only as far as needed, Cyrillic and
        // Greek transliterated, ligatures and full-width forms decomposed.
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz",
         "L\xC3\xB3"
         "dz",
         true},                                                         // Łódź (ó is held)
        {"Erd\xC5\x91s", "Erdos", "Erdos", true},                       // ő
        {"\xC7\x96", "\xFC", "\xC3\xBC", true},                         // ǖ keeps its diaeresis
        {"\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F", "Zhenya", "Zhenya", true}, // Женя
        {"\xCE\xA9\xCE\xAC", "Oa", "Oa", true},                         // Ωά
        {"\xEF\xAC\x81le", "file", "file", true},                       // ﬁ
        {"\xEF\xBC\xA1", "A", "A", true},                               // full-width A
    };
    for (const auto& c : cases) {
        bool changed = false;
        EXPECT_EQ(ansi::fromUtf8(c.utf8, &changed), c.ansi) << c.utf8;
        EXPECT_EQ(changed, c.changed) << c.utf8;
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
