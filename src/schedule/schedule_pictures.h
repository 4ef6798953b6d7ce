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
    Times
};
QIcon ToolPicture(Tool t);

} // namespace kd::schedule_pictures
