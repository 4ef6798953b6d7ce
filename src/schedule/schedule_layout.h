#pragma once

#include <array>

// Where the parts of the "Schedule & Tasks" window go when it is resized or a
// panel switch, the alignment or the panel width changes. Everything in twips.
namespace kd {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    int bottom() const { return top + height; }
    int right() const { return left + width; }
    // A size the window system would refuse; such a part keeps its old size.
    bool usable() const { return width >= 0 && height >= 0; }
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct ScheduleLayoutInput {
    int windowWidth = 10065; // outer width W
    int windowHeight = 7005; // outer height H
    int widthDivisor = 3;    // slot 15 as read (2..5)
    bool toDoShown = false;
    bool notesShown = false;
    bool alignLeft = false;

    // Positions the re-layout leaves alone: the designed tops and lefts.
    int listTop = 1380;
    int panelTop = 1380;
    int headerLeft = 105;
    int panelHeadingLeft = -50; // tb10(0) inside the panel
    int panelHeadingHeight = 330;
    int entryTop = 360;          // txtToDo(1) inside the panel
    int doneMarkWidth = 330;     // toDoCheck(i)
    int noteLeft = 105;          // tb11 and txtNote
    int noteHeadingHeight = 330; // tb11
};

struct ScheduleLayout {
    static constexpr int kNoteBoxHeight = 1140;

    int headerWidth = 0;  // Label2
    int coolBarWidth = 0; // CoolBar1
    int panelWidth = 0;   // P

    bool panelVisible = false;
    bool notesVisible = false;

    TwipsRect list; // ListView1
    int listColumnWidth = 0;
    TwipsRect panel;                      // ToDoFrame
    TwipsRect panelHeading;               // tb10(0), inside the panel
    std::array<TwipsRect, 6> entries{};   // txtToDo(1..6), inside the panel
    std::array<TwipsRect, 6> doneMarks{}; // toDoCheck(1..6), inside the panel
    TwipsRect noteHeading;                // tb11
    int noteHeadingPictureWidth = 0;      // its inner picture
    TwipsRect noteBox;                    // txtNote
};

// The re-layout: the header band and cool bar widths, the panel width from
// the divisor, then the list, the To-Do panel and the note area for the
// panel switches and the alignment. Parts that stay hidden keep the values
// of the input where there are any, otherwise zeros.
ScheduleLayout ComputeScheduleLayout(const ScheduleLayoutInput& in);

} // namespace kd
