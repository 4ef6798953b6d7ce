/*
 * Works out in twips where the calendar's title, day headers, cells and side panel go, by plain
 * arithmetic that keeps nothing between calls. The screen and the printed page each size their own
 * frame first, then hand it to the same grid routine, so both get the same seven by six
 * arrangement.
 */
#include "calendar_layout.h"

#include <algorithm>

namespace kd {

GridLayout LayoutMonthGrid(int frameWidth, int frameHeight) {
    GridLayout g;
    g.title = {GridLayout::kTitleLeft, GridLayout::kTitleTop, frameWidth - 240,
               GridLayout::kTitleHeight};
    // Whole division drops the remainder: a window 10800 wide without the panel gives a title of
    // 10245, headers of 1463, and 4 twips left over at the right.
    const int hw = g.title.width / 7;
    const int headerTop = GridLayout::kCellsTop - GridLayout::kHeaderHeight;
    for (int i = 0; i < 7; ++i)
        g.headers[static_cast<std::size_t>(i)] = {g.title.left + i * hw, headerTop, hw,
                                                  GridLayout::kHeaderHeight};
    const int ch = (frameHeight - GridLayout::kCellsTop - GridLayout::kBottomMargin) / 6;
    for (int c = 0; c < 42; ++c) {
        const GridRect& h = g.headers[static_cast<std::size_t>(c % 7)];
        // Cell 16 goes under header 2 (16 % 7), two cell heights below the header's bottom (16 /
        // 7).
        g.cells[static_cast<std::size_t>(c)] = {h.left, h.bottom() + (c / 7) * ch, hw, ch};
    }
    return g;
}

CalendarLayout ComputeCalendarLayout(const CalendarLayoutInput& in) {
    CalendarLayout l;
    const int W = in.windowWidth, H = in.windowHeight;
    l.coolBarWidth = W - 360;
    l.panelShown = in.quickScan;
    int height = H - 1490 - in.statusBarHeight;
    // Larger fonts make the bars taller than designed: the frame then ends
    // above the status bar rather than under it.
    height = std::min(height, in.clientBottom - in.frameTop - 60);
    l.frame = {120, in.frameTop, W - 315 - (in.quickScan ? kQuickScanWidth : 0), height};
    l.grid = LayoutMonthGrid(l.frame.width, l.frame.height);
    if (in.quickScan) {
        l.panel = {W - 240 - kQuickScanWidth, l.frame.top, kQuickScanWidth, l.frame.height};
        l.panelPicture = {60, 120, 435, 435};
        l.panelTitle = {540, 120, kQuickScanWidth - 600, 435};
        // Leaves 600 twips above the box for the picture and title, and 140 below it.
        l.panelBox = {60, 600, kQuickScanWidth - 120, l.panel.height - 740};
        l.events = {60, 120, l.panelBox.width - 120, l.panelBox.height - 240};
    }
    return l;
}

PrintPageSize PrintPageFromPrinter(int pageWidth, int pageHeight) {
    return {pageWidth - 750, pageHeight - 2000};
}

PrintPageLayout ComputePrintPageLayout(int W, int H) {
    PrintPageLayout p;
    p.canvas = {0, 0, W, H};
    p.frame = {120, 120, W - 315, H - 1200};
    p.grid = LayoutMonthGrid(p.frame.width, p.frame.height);
    return p;
}

} // namespace kd
