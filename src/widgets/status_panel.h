#pragma once

class QLabel;
class QStatusBar;
class QString;

namespace kd {

// Shows a status bar panel's text; a screen reader hears what the panel is
// and what it says ("Date: 12/22/2026").
// A window's status bar "StatusBar1", named for screen readers.
QStatusBar* NewStatusBar();
// A sunken status bar panel.
QLabel* NewStatusPanel(const char* name, const QString& text);
QLabel* NewStatusPanel(const char* name);

void SetPanelText(QLabel* panel, const QString& what, const QString& text);

} // namespace kd
