#pragma once

#include <QIcon>

// The search window's image list: 1 all areas, 2 a contact row, 3 the
// contacts area, 4 scheduled items, 5 To-Do items, 6 daily notes, 7 Deskslips.
namespace kd::search_pictures {

QIcon Picture(int index);

} // namespace kd::search_pictures
