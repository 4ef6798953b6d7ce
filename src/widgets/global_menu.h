#pragma once

#include <QString>

#include <functional>

class QMenu;
class QMenuBar;

namespace kd {

class Navigator;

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
