// The re-layout of the schedule window, in twips.
#include "schedule/schedule_layout.h"

#include <gtest/gtest.h>

using namespace kd;

namespace {
// Positions are fixed here and only the switches, size and divisor vary, so the expected numbers
// in the tests below can be worked out from the defaults of 10065 by 7005 twips and a third of the
// width.
ScheduleLayoutInput window(bool toDo, bool notes, bool left, int w = 10065, int h = 7005,
                           int d = 3) {
    ScheduleLayoutInput in;
    in.windowWidth = w;
    in.windowHeight = h;
    in.widthDivisor = d;
    in.toDoShown = toDo;
    in.notesShown = notes;
    in.alignLeft = left;
    in.listTop = 1380;
    in.panelTop = 1400;
    in.noteLeft = 105;
    in.noteHeadingHeight = 330;
    in.entryTop = 360;
    return in;
}
} // namespace

// The panel rows fit (width - 490) / divisor with the fraction dropped: 9575 / 2 = 4787.5 gives
// 4787. The header band is width - 375 with its floor, while the cool bar is width - 360 without
// one, so a width of 7000 gives 7815 and 6640.
TEST(ScheduleLayout, PanelWidthIsTheWholePartOfTheWidthByTheDivisor) {
    struct Case {
        int width, divisor, panel, header, coolBar;
    } cases[] = {
        {10065, 3, 3191, 9690, 9705}, // 33%
        {10065, 2, 4787, 9690, 9705}, // 50%
        {10065, 4, 2393, 9690, 9705}, // 25%
        {10065, 5, 1915, 9690, 9705}, // 20%
        {7000, 3, 2170, 7815, 6640},  // the header band never narrower than 7815
        {10065, 0, 3191, 9690, 9705}, // an unset divisor counts as 33%
    };
    for (const Case& c : cases) {
        const ScheduleLayout l =
            ComputeScheduleLayout(window(true, true, false, c.width, 7005, c.divisor));
        EXPECT_EQ(l.panelWidth, c.panel) << c.width << "/" << c.divisor;
        EXPECT_EQ(l.panel.width, c.panel);
        EXPECT_EQ(l.headerWidth, c.header);
        EXPECT_EQ(l.coolBarWidth, c.coolBar);
    }
}

// With the panel shown, the list gets what the panel leaves of the header band, 9690 - 3191 =
// 6499, and 45 twips separate the two. On the right the panel starts at 105 + 6499 + 45 = 6649; on
// the left the list starts at 105 + 3191 + 45 = 3341. Without the panel, the alignment changes
// nothing.
TEST(ScheduleLayout, TheFourPanelCombinationsInBothAlignments) {
    struct Case {
        bool toDo, notes, left;
        TwipsRect list, panel;
        int noteHeadingTop, noteBoxTop;
    } cases[] = {
        // To-Do and notes: the panel and list share H - 3940; the note area under them.
        {true, true, false, {105, 1380, 6499, 3065}, {6649, 1400, 3191, 3065}, 4495, 4840},
        {true, true, true, {3341, 1380, 6499, 3065}, {105, 1400, 3191, 3065}, 4495, 4840},
        // To-Do only: H - 2330, no note area.
        {true, false, false, {105, 1380, 6499, 4675}, {6649, 1400, 3191, 4675}, 0, 0},
        {true, false, true, {3341, 1380, 6499, 4675}, {105, 1400, 3191, 4675}, 0, 0},
        // Notes only: the list across the header band plus 45, less the note area.
        {false, true, false, {105, 1380, 9735, 3175}, {0, 1400, 3191, 0}, 4605, 4950},
        {false, true, true, {105, 1380, 9735, 3175}, {0, 1400, 3191, 0}, 4605, 4950},
        // Neither: the list alone, H - 2330.
        {false, false, false, {105, 1380, 9735, 4675}, {0, 1400, 3191, 0}, 0, 0},
        {false, false, true, {105, 1380, 9735, 4675}, {0, 1400, 3191, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "toDo " << c.toDo << " notes " << c.notes << " left " << c.left);
        const ScheduleLayout l = ComputeScheduleLayout(window(c.toDo, c.notes, c.left));
        EXPECT_EQ(l.panelVisible, c.toDo);
        EXPECT_EQ(l.notesVisible, c.notes);
        EXPECT_EQ(l.list, c.list);
        EXPECT_EQ(l.listColumnWidth, c.list.width - 1000);
        // A hidden panel's rectangle is not compared, nor are the note tops when notes are off.
        if (c.toDo) {
            EXPECT_EQ(l.panel, c.panel);
        }
        // The heading sits 50 below the list, 1380 + 3065 + 50 = 4495, and the box 15 below the
        // heading, 4495 + 330 + 15 = 4840. Both are 75 wider than the header band.
        if (c.notes) {
            EXPECT_EQ(l.noteHeading, (TwipsRect{105, c.noteHeadingTop, 9765, 330}));
            EXPECT_EQ(l.noteHeadingPictureWidth, 9675);
            EXPECT_EQ(l.noteBox, (TwipsRect{105, c.noteBoxTop, 9765, 1140}));
        }
    }
}

// Entries are stacked without gaps and the division drops its remainder: 2515 / 6 gives 419, so
// one twip stays unused. Their width is the panel's less 720, 3191 - 720 = 2471.
TEST(ScheduleLayout, EntryBoxesShareThePanelHeightWithTheirDoneMarks) {
    const ScheduleLayout both = ComputeScheduleLayout(window(true, true, false));
    EXPECT_EQ(both.panelHeading.width, 3291);
    for (int i = 0; i < 6; ++i) {
        const TwipsRect e = both.entries[static_cast<std::size_t>(i)];
        const TwipsRect m = both.doneMarks[static_cast<std::size_t>(i)];
        EXPECT_EQ(e, (TwipsRect{30, 360 + i * 419, 2471, 419})) << i; // (3065 - 550) / 6
        EXPECT_EQ(m.left, 2516) << i;                                 // entry width + 45
        EXPECT_EQ(m.top, e.top);
        EXPECT_EQ(m.height, e.height);
        if (i > 0) {
            EXPECT_EQ(e.top, both.entries[static_cast<std::size_t>(i - 1)].bottom());
        }
    }
    const ScheduleLayout toDoOnly = ComputeScheduleLayout(window(true, false, true));
    EXPECT_EQ(toDoOnly.entries[5], (TwipsRect{30, 360 + 5 * 687, 2471, 687})); // (4675 - 550) / 6
}

// Sizes can come out negative, here a panel height of -1940 and an entry width of -665, so
// usable() has to be asked before a rectangle is applied. The note box stays usable because its
// width follows the header's floor and its height is fixed at 1140.
TEST(ScheduleLayout, AWindowTooSmallGivesSizesTheWindowMustSkip) {
    const ScheduleLayout l = ComputeScheduleLayout(window(true, true, true, 600, 2000, 2));
    EXPECT_EQ(l.headerWidth, 7815);
    EXPECT_EQ(l.panelWidth, 55);
    EXPECT_FALSE(l.panel.usable());      // 2000 - 3940
    EXPECT_FALSE(l.entries[0].usable()); // 55 - 720 wide
    EXPECT_TRUE(l.noteBox.usable());
    // The width keeps to the header's floor, but the height is 1000 - 2330 = -1330, and one bad
    // dimension is enough.
    EXPECT_FALSE(ComputeScheduleLayout(window(false, false, false, 300, 1000)).list.usable());
}
