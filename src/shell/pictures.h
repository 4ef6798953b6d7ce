#pragma once

#include <QIcon>

// Pictures drawn for the program, painted at every size so they stay crisp
// at any screen scale.
namespace kd::pictures {

QIcon AppIcon();
QIcon Close();
// glIcon(0) .. glIcon(10) of the global menus.
QIcon GlobalMenuIcon(int index);

} // namespace kd::pictures
