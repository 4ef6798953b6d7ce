#pragma once

#include <array>

// Where the calendar's parts go, on the screen and on the printed page, in
// twips. Negative sizes (a window made very small) are kept out by the
// window, which leaves such a part where it was.
namespace kd {

struct GridRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool usable() const { return width >= 0 && height >= 0; }
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

// The title, the seven day headers and the 42 cells inside a grid frame.
struct GridLayout {
    static constexpr int kTitleLeft = 120;
    static constexpr int kTitleTop = 135;
    static constexpr int kTitleHeight = 375;
    static constexpr int kHeaderHeight = 240;
    static constexpr int kCellsTop = 750; // the headers end here
    static constexpr int kBottomMargin = 360;

    GridRect title;
    std::array<GridRect, 7> headers{};
    std::array<GridRect, 42> cells{};
};
// Title width = frame width - 240; each header a seventh of it; cells as wide
// as the headers and (frame height - 750 - 360) / 6 high, cell c under the
// header of column c mod 7 in row c div 7.
GridLayout LayoutMonthGrid(int frameWidth, int frameHeight);

inline constexpr int kQuickScanWidth = 3135;

struct CalendarLayoutInput {
    int windowWidth = 10800; // W
    int windowHeight = 7800; // H
    int statusBarHeight = 0;
    bool quickScan = false;
    // Inside the window's client area: where the frame starts (under the
    // cool bar) and how far down it may reach (the status bar's top).
    int frameTop = 960;
    int clientBottom = 1 << 20;
};

struct CalendarLayout {
    int coolBarWidth = 0; // W - 360
    GridRect frame;       // Frame2
    GridLayout grid;      // inside Frame2
    bool panelShown = false;
    GridRect panel;      // Frame11
    GridRect panelTitle; // Label11, inside the panel
    GridRect panelPicture;
    GridRect panelBox; // the white box, inside the panel
    GridRect events;   // inside the white box
};
// Frame left 120, width W - 315 (3135 less with the quick scan panel), height
// H - 1490 - the status bar, never past the client area's bottom; the panel
// 3135 wide at W - 240 - 3135 with the frame's top and height.
CalendarLayout ComputeCalendarLayout(const CalendarLayoutInput& in);

// The print page window: from the printer's page, less 750 across and 2000 down.
struct PrintPageSize {
    int width = 0, height = 0;
};
PrintPageSize PrintPageFromPrinter(int pageWidth, int pageHeight);

struct PrintPageLayout {
    GridRect canvas; // across the top, as high as the page
    GridRect frame;  // left 120, width W - 315, height H - 1200
    GridLayout grid;
};
PrintPageLayout ComputePrintPageLayout(int pageWindowWidth, int pageWindowHeight);

} // namespace kd
