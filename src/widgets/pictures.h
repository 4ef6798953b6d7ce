#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

// Pictures drawn for the program, painted at every size so they stay crisp
// at any screen scale.
namespace kd::pictures {

// Qt's cache of painted pictures, bounded by the program (main): each is
// painted again cheaply, and windows opened and closed many times do not
// grow it past this.
inline constexpr int kCacheKiB = 4096;

QIcon AppIcon();
QIcon Close();
// glIcon(0) .. glIcon(10) of the global menus.
QIcon GlobalMenuIcon(int index);
// ImageList1 of the tool bar: 1 the pin up, 2 the pin pressed in, 3 .. 13 the
// pictures of buttons 2 .. 12.
QIcon ToolbarPicture(int index);
// The exit window's picture: alarms stop with the program.
QIcon ExitPicture();
// The title picture of the tool bar's black strip, drawn into r.
void PaintBarTitle(QPainter& p, const QRectF& r);
// A globe with its meridian and equator filling r (the web's picture).
void PaintGlobe(QPainter& p, const QRectF& r);
// A calendar page on the 16-unit grid of the painted icons.
void PaintCalendar(QPainter& p);

} // namespace kd::pictures
