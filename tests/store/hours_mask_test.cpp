/*
 * Checks that an hours mask lives in the first 25 bytes of the fourth 392-byte record of a config
 * file, by planting raw bytes and comparing what a read or a write makes of them.
 */
#include "store/hours_mask.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

TEST(HoursMask, MissingFileOrRecordGivesAnEmptyMask) {
    test::TempProgramFolder pf;
    EXPECT_EQ(HoursFilePath(pf.path()), pf.config() / "glob.vqc");
    EXPECT_EQ(ReadHoursMask(pf.path()), "");
    // Three full records end at byte 1176, just where the fourth would start, so the file exists
    // but holds no mask.
    writeFile(HoursFilePath(pf.path()), std::string(3 * 392, 'r'));
    EXPECT_EQ(ReadHoursMask(pf.path()), "");
    writeFile(HoursFilePath(pf.path()), std::string(3 * 392, 'r') + "1" + std::string(391, ' '));
    EXPECT_EQ(ReadHoursMask(pf.path()), "1");
}

TEST(HoursMask, WritingKeepsEveryOtherByte) {
    test::TempProgramFolder pf;
    std::string file;
    for (int i = 0; i < 5 * 392; ++i)
        file += static_cast<char>('A' + i % 26);
    writeFile(HoursFilePath(pf.path()), file);
    const std::string mask = "111111111111000000000000";
    ASSERT_TRUE(WriteHoursMask(pf.path(), mask));
    std::string want = file;
    // Only the 25 bytes from offset 1176 may differ: 24 mask characters and one space of padding.
    want.replace(3 * 392, 25, mask + " ");
    EXPECT_EQ(readFile(HoursFilePath(pf.path())), want);
    EXPECT_EQ(ReadHoursMask(pf.path()), mask);
}

TEST(HoursMask, ANewFileGetsZeroRecordsBeforeRecordFour) {
    test::TempProgramFolder pf;
    ASSERT_TRUE(WriteHoursMask(pf.path(), "1"));
    const std::string bytes = readFile(HoursFilePath(pf.path()));
    ASSERT_EQ(bytes.size(), 4 * 392u);
    EXPECT_EQ(bytes.substr(0, 3 * 392), std::string(3 * 392, '\0'));
    EXPECT_EQ(bytes.substr(3 * 392, 25), "1" + std::string(24, ' '));
    // The space padding stops with the mask's field; the other 392 - 25 = 367 bytes stay zero.
    EXPECT_EQ(bytes.substr(3 * 392 + 25), std::string(367, '\0'));
}

TEST(HoursMask, DefaultTicks) {
    std::string m;
    // Hours count from 1, so the ones stand for k = 1 and k = 10 to 18.
    for (int k = 1; k <= 24; ++k)
        m += DefaultHourTicked(k) ? '1' : '0';
    EXPECT_EQ(m, "1" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0'));
}
