#pragma once

#include <QIcon>
#include <QPoint>

#include <vector>

class QMenuBar;
class QWidget;

namespace kd {

struct MenuPicture {
    int menu; // position in the menu bar, 0 for the first menu
    int item; // position in that menu, separators counted
    QIcon picture;
};
// Puts each picture beside its item; an entry that names no item is skipped.
void SetMenuPictures(QMenuBar* bar, const std::vector<MenuPicture>& entries);

// Lets the system move a window without a title bar with the mouse until the
// button is released; where the system refuses, the window follows the mouse
// itself. pressGlobal is where the button went down.
void DragWindow(QWidget* window, QPoint pressGlobal);

// Lets the system resize a window without a border from the given edges
// until the button is released; where the system refuses, the window follows
// the mouse itself.
void ResizeWindow(QWidget* window, Qt::Edges edges, QPoint pressGlobal);

// Places a window not yet shown in the middle of the free area of the screen
// that holds the pointer, `step` small steps down and right of it (so windows
// opened one after another do not hide each other), inside that area.
void PlaceOnPointerScreen(QWidget* window, int step = 0);

// Twips (1/1440 inch) at the screen's logical resolution: 15 per pixel at 96 DPI.
int TwipsToPixels(int twips, const QWidget* w = nullptr);
int PixelsToTwips(int pixels, const QWidget* w = nullptr);
double LogicalDpi(const QWidget* w = nullptr);

// The system clock as the core's clock (installQtServices installs it).
void InstallSystemClock();

// Windows made from a plain QWidget read as a window (a dialog when shown as
// one) to screen readers, not as an unnamed filler (installQtServices
// installs it).
void InstallWindowRoles();

} // namespace kd
