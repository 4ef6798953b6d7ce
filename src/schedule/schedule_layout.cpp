/*
 * Computes the window's geometry from its outer size and switches, without touching any widget.
 * The order matters: the header and panel widths come first, the list is sized from them, and the
 * note area is then placed under the list's bottom edge.
 */
#include "schedule_layout.h"

#include <algorithm>

namespace kd {

ScheduleLayout ComputeScheduleLayout(const ScheduleLayoutInput& in) {
    ScheduleLayout out;
    const int W = in.windowWidth, H = in.windowHeight;
    const int d = in.widthDivisor >= 2 && in.widthDivisor <= 5 ? in.widthDivisor : 3;

    out.headerWidth = std::max(W - 375, 7815);
    out.coolBarWidth = W - 360;
    // The whole part, also for a window so narrow that the difference is negative.
    const int span = W - 490;
    // Rounds down for negative values too, where plain division would round toward zero: W = 399
    // and d = 3 give a span of -91 and a width of -31, not -30.
    out.panelWidth = span >= 0 ? span / d : -((-span + d - 1) / d);
    const int P = out.panelWidth;

    out.panelVisible = in.toDoShown;
    out.notesVisible = in.notesShown;
    out.list.top = in.listTop;
    out.panel.top = in.panelTop;
    out.panel.width = P;

    if (in.toDoShown) {
        const int panelHeight = in.notesShown ? H - 3940 : H - 2330;
        out.panel.height = panelHeight;
        out.panelHeading = {in.panelHeadingLeft, 0, P + 100, in.panelHeadingHeight};
        // Keeps 550 back and shares the rest among six boxes; a panel height of 3065 gives 419
        // each.
        const int entryHeight = (panelHeight - 550) / 6;
        for (int i = 0; i < 6; ++i) {
            TwipsRect& e = out.entries[static_cast<std::size_t>(i)];
            e = {30, in.entryTop + i * entryHeight, P - 720, entryHeight};
            out.doneMarks[static_cast<std::size_t>(i)] = {e.width + 45, e.top, in.doneMarkWidth,
                                                          e.height};
        }
        out.list.height = panelHeight;
        // On either side 45 twips separate list and panel, and the pair ends at headerWidth + 150,
        // the same right edge the list has when it stands alone below.
        out.list.width = out.headerWidth - P;
        if (in.alignLeft) {
            out.panel.left = 105;
            out.list.left = P + 150;
        } else {
            out.list.left = 105;
            out.panel.left = out.list.width + 150;
        }
    } else {
        out.list.left = 105;
        out.list.width = out.headerWidth + 45;
        out.list.height = in.notesShown
                              ? H - 2360 - in.noteHeadingHeight - ScheduleLayout::kNoteBoxHeight
                              : H - 2330;
    }

    if (in.notesShown) {
        out.noteHeading = {in.noteLeft, out.list.bottom() + 50, out.headerWidth + 75,
                           in.noteHeadingHeight};
        out.noteHeadingPictureWidth = out.noteHeading.width - 90;
        out.noteBox = {in.noteLeft, out.noteHeading.bottom() + 15, out.noteHeading.width,
                       ScheduleLayout::kNoteBoxHeight};
    }
    out.listColumnWidth = out.list.width - 1000;
    return out;
}

} // namespace kd
