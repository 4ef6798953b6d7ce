#pragma once

#include <QIcon>

// Pictures of the Appointment Calendar, painted at any size.
namespace kd::calendar_pictures {

// The window's icon: a month page.
QIcon WindowIcon();

enum class Tool { AutoHighlight, QuickScan, Close };
QIcon ToolPicture(Tool t);

// The window's own menu pictures 0..5: close, NEW, clear highlights, local
// help, help on the web, print. Any other index gives a null icon.
QIcon MenuPicture(int index);

// Beside the quick scan panel's title: a magnifier over a page.
QIcon PanelPicture();

} // namespace kd::calendar_pictures
