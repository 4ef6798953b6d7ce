#pragma once

#include <QIcon>

// Pictures of the contact book and the index card, painted at any size.
namespace kd::contact_pictures {

// A person on a card: every row of the list, the card's banner.
QIcon ContactIcon();
// The open address book of the header band.
QIcon BookIcon();

enum class Tool { New, Save, Delete, Close, Print, Help, Web, Mail, Go };
QIcon ToolPicture(Tool t);

} // namespace kd::contact_pictures
