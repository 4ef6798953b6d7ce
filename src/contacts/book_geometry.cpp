/*
 * Subtracts fixed margins from the window's size to get each part's size.
 */
#include "book_geometry.h"

namespace kd {

namespace {
int usable(int v) {
    return v > 0 ? v : -1;
}
} // namespace

BookGeometry ComputeBookGeometry(int W, int H) {
    BookGeometry g;
    const int w = W - 360;
    if (w > 7979) g.bandBarWidth = w;
    g.headerWidth = g.tabStripWidth = usable(w);
    g.listWidth = usable(W - 525);
    g.tabStripHeight = usable(H - 2280);
    // H = 2800 gives a strip of 520, so the list gets -1.
    g.listHeight = g.tabStripHeight < 0 ? -1 : usable(g.tabStripHeight - 540);
    return g;
}

} // namespace kd
