/*
 * Drives the hours dialog through its own widgets and compares the ticks it shows with the bytes
 * it leaves in the hours file. A test stores a mask first if it needs one, opens the dialog,
 * clicks boxes, presses OK or Cancel and reads the file back. Box 0 has no place in the mask; box
 * k from 1 to 24 is character k - 1, so 9:00 AM, box 10, is character 9.
 */
#include "schedule/frm_hours.h"
#include "store/hours_mask.h"
#include "support/gui_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

class HoursDialog : public test::GuiTest {
protected:
    frmHours* open() {
        auto* d = new frmHours(folder(), nullptr);
        d->show();
        return d;
    }
    void ok(frmHours* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        test::processEvents();
    }
    std::string ticks(frmHours* d) {
        std::string s;
        for (int k = 0; k <= 24; ++k)
            s += d->box(k)->isChecked() ? '1' : '0';
        return s;
    }
    // The mask opens the fourth 392-byte record, at offset 1176. Reading 25 characters takes in
    // the 24 flags and the blank after them.
    std::string record4() { return readFile(HoursFilePath(folder())).substr(3 * 392, 25); }
};

} // namespace

TEST_F(HoursDialog, BoxesAndTheirCaptions) {
    frmHours* d = open();
    EXPECT_EQ(d->box(0)->text(), "Recurring Items");
    EXPECT_EQ(d->box(1)->text(), "Daily Events");
    EXPECT_EQ(d->box(2)->text(), "  1:00 AM");
    EXPECT_EQ(d->box(10)->text(), "  9:00 AM");
    EXPECT_EQ(d->box(11)->text(), "10:00 AM");
    EXPECT_EQ(d->box(13)->text(), "12:00 PM");
    EXPECT_EQ(d->box(24)->text(), "11:00 PM");
    EXPECT_EQ(d->box(24)->objectName(), "chkHour(24)");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdOK")->text(), "&OK");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdCancel")->text(), "Cancel");
    d->close();
}

TEST_F(HoursDialog, DefaultTicksAreWrittenAsTheMask) {
    frmHours* d = open();
    // By default both headings and 9:00 AM to 5:00 PM, boxes 10 to 18, are ticked.
    EXPECT_EQ(ticks(d), "11" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0'));
    ok(d);
    EXPECT_EQ(record4(),
              "1" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0') + " ");
    EXPECT_EQ(readFile(HoursFilePath(folder())).size(), 4 * 392u);
}

TEST_F(HoursDialog, EveryHourUntickedLeavesTodaysEvents) {
    writeFile(HoursFilePath(folder()), std::string(4 * 392, 'q'));
    frmHours* d = open();
    // The q's are neither 1 nor 0: the boxes keep their defaults.
    EXPECT_EQ(ticks(d), "11" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0'));
    // Boxes 0 and 1 start ticked, so they are clicked as well and have to stay ticked.
    for (int k = 0; k <= 24; ++k)
        if (d->box(k)->isChecked()) QTest::mouseClick(d->box(k), Qt::LeftButton);
    EXPECT_TRUE(d->box(0)->isChecked());
    EXPECT_TRUE(d->box(1)->isChecked());
    ok(d);
    const std::string bytes = readFile(HoursFilePath(folder()));
    EXPECT_EQ(bytes.substr(3 * 392, 25), "1" + std::string(23, '0') + " ");
    // Only the 25 bytes at the start of record four may change; the three records before it and
    // the 367 bytes after them keep their q's.
    EXPECT_EQ(bytes.substr(0, 3 * 392), std::string(3 * 392, 'q'));
    EXPECT_EQ(bytes.substr(3 * 392 + 25), std::string(367, 'q'));
}

TEST_F(HoursDialog, AShortMaskKeepsTheOtherDefaultsAndCancelWritesNothing) {
    EXPECT_TRUE(WriteHoursMask(folder(), "1"));
    const std::string before = readFile(HoursFilePath(folder()));
    frmHours* d = open();
    EXPECT_EQ(ticks(d), "11" + std::string(8, '0') + std::string(9, '1') + std::string(6, '0'));
    // The third character is box 3, unticked by default, so its tick must come from the file.
    EXPECT_TRUE(WriteHoursMask(folder(), "101"));
    frmHours* d2 = open();
    EXPECT_TRUE(d2->box(3)->isChecked());
    d2->close();
    EXPECT_TRUE(WriteHoursMask(folder(), "000"));
    frmHours* d3 = open();
    EXPECT_TRUE(d3->box(1)->isChecked()); // cannot be unticked, not even by the file
    EXPECT_FALSE(d3->box(2)->isChecked());
    QTest::mouseClick(d3->box(5), Qt::LeftButton);
    const std::string now = readFile(HoursFilePath(folder()));
    QTest::mouseClick(d3->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(readFile(HoursFilePath(folder())), now);
    EXPECT_NE(now, before);
    d->close();
}
