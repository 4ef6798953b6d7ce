#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace kd {

class Navigator;

// A menu entry named for tests and scripts, running act when chosen.
QAction* MenuItem(QMenu* m, const char* name, const QString& caption, std::function<void()> act);
// A tickable menu entry; its owner connects what the tick does.
QAction* MenuSwitch(QMenu* m, const char* name, const QString& caption);

struct GlobalMenuOptions {
    QString caption = QStringLiteral("Kestrelday"); // "&Kestrelday" in some windows
    int searchArea = 1;
    // Replaces the new-schedule-item command (the schedule window's own).
    std::function<void()> newScheduleItem;
};

// Adds the global menu mnuVQ as the bar's next menu, with its items, pictures
// and actions, and returns it.
QMenu* AddGlobalMenu(QMenuBar* bar, Navigator& shell, const GlobalMenuOptions& options = {});

} // namespace kd
