#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace kd {

class Navigator;

// A menu entry named for tests and scripts, running act when chosen.
QAction* MenuItem(QMenu* m, const char* name, const QString& caption, std::function<void()> act);
// A tickable menu entry; its owner connects what the tick does.
QAction* MenuSwitch(QMenu* m, const char* name, const QString& caption);

// The Help menu every window ends its menu bar with: local help, help on the
// web, a separator and About. The names differ from window to window.
struct HelpMenuNames {
    QString caption = QStringLiteral("&Help");
    const char* menu = "mnuHelp";
    const char* help = "mnuvHelp";
    const char* web = "mnuWeb";
    const char* about = "mnuAbout";
};
QMenu* AddHelpMenu(QMenuBar* bar, Navigator& shell, QWidget* owner,
                   const HelpMenuNames& names = {});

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
