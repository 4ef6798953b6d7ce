/*
 * Pins down the text and date helpers with literal cases: how a description is cut to its first
 * line, how weekdays are numbered, and how date keys and clock times are formatted and parsed,
 * including input the parsers must reject.
 */
#include "store/dates.h"
#include "store/text.h"

#include <gtest/gtest.h>

using namespace kd;

TEST(Text, FirstLine) {
    EXPECT_EQ(FirstLine("Dentist\r\nBring the card"), "Dentist");
    EXPECT_EQ(FirstLine("  padded both ends  "), "padded both ends");
    EXPECT_EQ(FirstLine("a\nb"), "a");
    EXPECT_EQ(FirstLine("\r\nsecond"), "");
    EXPECT_EQ(FirstLine(""), "");
    // Blanks are trimmed at the text's ends only: those before a break stay.
    EXPECT_EQ(FirstLine("Budget  \r\nreview"), "Budget  ");
    // The explicit length keeps the NULs in the view; built from the bare literal it would end at
    // the first one. NULs are trimmed like blanks.
    EXPECT_EQ(FirstLine(std::string_view(" \0Budget\0 \0", 11)), "Budget");
    // A lone carriage return ends the line too.
    EXPECT_EQ(FirstLineView(std::string_view("\0 a\rb \0", 8)), "a");
}

TEST(Text, WeekdayName) {
    const char* names[] = {"",         "Sunday", "Monday",   "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday", ""};
    // 0 and 8 lie just outside the valid range 1 to 7.
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(WeekdayName(n), names[n]) << n;
    EXPECT_EQ(WeekdayName(-1), "");
}

TEST(Dates, KeysWeekdaysAndTimes) {
    EXPECT_EQ(DateKey({1999, 5, 12}), "05-12-1999");
    // Each field zero-filled and cut to its width; a negative one as printf shows it.
    EXPECT_EQ(DateKey({2099, 12, 31}), "12-31-2099");
    EXPECT_EQ(DateKey({5, 1, 1}), "01-01-0005");
    EXPECT_EQ(DateKey({12345, 123, 7}), "23-07-2345");
    EXPECT_EQ(DateKey({1999, -3, 5}), "-3-05-1999");
    EXPECT_EQ(ParseDateKey("02-29-2000"), (Date{2000, 2, 29}));
    // 1900 is divisible by 100 but not by 400, so it has no February 29.
    EXPECT_FALSE(ParseDateKey("02-29-1900"));
    EXPECT_FALSE(ParseDateKey("EVERYDAY"));
    EXPECT_EQ(weekdayNumber({1998, 9, 29}), 3); // a Tuesday
    EXPECT_EQ(weekdayNumber({2026, 12, 21}), 2);
    EXPECT_EQ(LongDateText({1998, 9, 30}), "Wednesday, September 30, 1998");
    EXPECT_EQ(TimeText(21, 5), "9:05:00 PM");
    EXPECT_EQ(TimeText(22, 5), "10:05:00 PM");
    EXPECT_EQ(TimeText(0, 0), "12:00:00 AM");
    EXPECT_EQ(TimeText(12, 30), "12:30:00 PM");
    EXPECT_EQ(ParseTimeText("12:00:00 AM  "), std::make_pair(0, 0));
    EXPECT_EQ(ParseTimeText("9:05:00 PM"), std::make_pair(21, 5));
    // Midnight is written with hour 12, so hour 00 is refused.
    EXPECT_FALSE(ParseTimeText("00:00:00 AM"));
    EXPECT_EQ(addDays({2000, 2, 28}, 1), (Date{2000, 2, 29}));
    EXPECT_EQ(addDays({1999, 12, 31}, 1), (Date{2000, 1, 1}));
}
