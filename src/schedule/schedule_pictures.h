#pragma once

#include "day_rows.h"

#include <QIcon>

// Pictures of the "Schedule & Tasks" window, painted at any size.
namespace kd::schedule_pictures {

// ImageList2: the pictures of the day list's rows; None gives a null icon.
QIcon Row(RowPicture p);
// A To-Do entry's done mark: the On state shows the tick.
QIcon DoneMark();

enum class Tool {
    New,
    Edit,
    Delete,
    ToDo,
    Notes,
    Hours,
    Close,
    Calendar,
    Categories,
    Alarms,
    Times,
    Colors,
    Bigger,
    Smaller,
    Bold
};
QIcon ToolPicture(Tool t);

// menuIcon(0) .. menuIcon(6), beside the window's own menu entries: close and
// delete, edit, print, display hours, clear list, local help, help on the web.
// Any other index gives a null icon.
QIcon MenuIcon(int index);

} // namespace kd::schedule_pictures
