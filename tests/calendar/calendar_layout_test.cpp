// The calendar's layout in twips, on the screen and on the printed page.
#include "calendar/calendar_layout.h"

#include <gtest/gtest.h>

using namespace kd;

namespace {

// The grid's rules inside any frame: the title, seven equal headers, and
// six rows of cells directly under them.
void ExpectGrid(const GridLayout& g, int frameWidth, int frameHeight) {
    EXPECT_EQ(g.title.width, frameWidth - 240);
    // Whole twips: a frame of 10485 has a title of 10245, and a seventh of that is 1463, with 4
    // twips left over at the right.
    const int hw = g.title.width / 7;
    // The headers end at 750 and another 360 stay free below the cells. A frame height of 5980
    // gives (5980 - 1110) / 6 = 811 for a row.
    const int ch = (frameHeight - 750 - 360) / 6;
    for (int i = 0; i < 7; ++i) {
        const GridRect& h = g.headers[static_cast<std::size_t>(i)];
        EXPECT_EQ(h.width, hw);
        EXPECT_EQ(h.left,
                  i == 0 ? g.title.left : g.headers[static_cast<std::size_t>(i - 1)].right());
        EXPECT_EQ(h.bottom(), 750);
    }
    for (int c = 0; c < 42; ++c) {
        const GridRect& r = g.cells[static_cast<std::size_t>(c)];
        EXPECT_EQ(r.width, hw);
        EXPECT_EQ(r.height, ch);
        // The first row hangs from the headers and the later ones from the cell seven back, so one
        // wrong row shows at its first cell.
        const GridRect& above = c < 7 ? g.headers[static_cast<std::size_t>(c)]
                                      : g.cells[static_cast<std::size_t>(c - 7)];
        EXPECT_EQ(r.left, above.left) << c;
        EXPECT_EQ(r.top, above.bottom()) << c;
    }
}

TEST(CalendarLayout, TheGridFillsTheWindowAndGivesWayToTheQuickScanPanel) {
    CalendarLayoutInput in;
    in.windowWidth = 10800;
    in.windowHeight = 7800;
    in.statusBarHeight = 330;
    in.frameTop = 960;
    in.clientBottom = 7000;
    CalendarLayout l = ComputeCalendarLayout(in);
    EXPECT_EQ(l.coolBarWidth, 10800 - 360);
    // The height is 5980, so the frame ends at 960 + 5980 = 6940, exactly 60 above clientBottom.
    EXPECT_EQ(l.frame, (GridRect{120, 960, 10800 - 315, 7800 - 1490 - 330}));
    EXPECT_FALSE(l.panelShown);
    ExpectGrid(l.grid, l.frame.width, l.frame.height);

    in.quickScan = true;
    const CalendarLayout q = ComputeCalendarLayout(in);
    // The panel's width comes off the frame, while the height stays as it was.
    EXPECT_EQ(q.frame.width, l.frame.width - 3135);
    EXPECT_EQ(q.frame.height, l.frame.height);
    EXPECT_TRUE(q.panelShown);
    EXPECT_EQ(q.panel, (GridRect{10800 - 240 - 3135, 960, 3135, q.frame.height}));
    // The heights nest: 5980 for the panel, 5240 for its box and 5000 for the events.
    EXPECT_EQ(q.panelBox.height, q.panel.height - 740);
    EXPECT_EQ(q.events.height, q.panelBox.height - 240);
    ExpectGrid(q.grid, q.frame.width, q.frame.height);

    // Bars taller than designed: the frame stops above the status bar.
    in.quickScan = false;
    in.frameTop = 2000;
    // The usual 5980 from a top of 2000 would end at 7980, beyond the client area's 7000, so the
    // height drops to 4940.
    EXPECT_EQ(ComputeCalendarLayout(in).frame.height, 7000 - 2000 - 60);
}

TEST(CalendarLayout, ThePrintedPageComesFromThePrintersPage) {
    const PrintPageSize s = PrintPageFromPrinter(10800, 14400);
    EXPECT_EQ(s.width, 10800 - 750);
    EXPECT_EQ(s.height, 14400 - 2000);
    const PrintPageLayout p = ComputePrintPageLayout(s.width, s.height);
    EXPECT_EQ(p.canvas.height, s.height);
    EXPECT_EQ(p.frame.left, 120);
    EXPECT_EQ(p.frame.width, s.width - 315);
    EXPECT_EQ(p.frame.height, s.height - 1200);
    ExpectGrid(p.grid, p.frame.width, p.frame.height);
    // With these numbers a row is (11200 - 1110) / 6 = 1681 high, and the last one ends at 750 + 6
    // * 1681 = 10836, inside the frame's 11200.
    EXPECT_LE(p.grid.cells[41].bottom(), p.frame.height);
}

} // namespace
