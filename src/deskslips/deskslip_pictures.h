#pragma once

#include <QColor>
#include <QIcon>

// Pictures drawn for the Deskslip windows.
namespace kd::deskslip_pictures {

// The screen colour of a colour code; Blue's for a code outside 1..5.
QColor NoteColour(int code);
// A sheet in the colour of code 1..5, for the notes list (large and small).
QIcon ColourPicture(int code);
// A grey sheet for a record whose colour code is none of the five.
QIcon UnknownColourPicture();

enum class Tool { New, View, Delete, Help, Web };
QIcon ToolPicture(Tool t);

// The note's strip and corner.
QIcon OptionsPicture();
QIcon SavePicture();
QIcon CornerPicture();

} // namespace kd::deskslip_pictures
