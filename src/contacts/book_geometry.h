#pragma once

// The contact book window's resize rules, in twips. A size of -1 is one that
// cannot be applied (the window made very small): that part keeps its last size.
namespace kd {

struct BookGeometry {
    int bandBarWidth = -1; // only when the window is wider than the bar's least
    int headerWidth = -1;
    int tabStripWidth = -1;
    int listWidth = -1;
    int tabStripHeight = -1;
    int listHeight = -1;
};

// From the window's outer width and height.
BookGeometry ComputeBookGeometry(int outerWidth, int outerHeight);

} // namespace kd
