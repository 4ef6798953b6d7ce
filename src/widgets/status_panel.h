#pragma once

class QLabel;
class QString;

namespace kd {

// Shows a status bar panel's text; a screen reader hears what the panel is
// and what it says ("Date: 12/22/2026").
void SetPanelText(QLabel* panel, const QString& what, const QString& text);

} // namespace kd
