#include "status_panel.h"

#include <QLabel>

namespace kd {

void SetPanelText(QLabel* panel, const QString& what, const QString& text) {
    if (panel->text() != text) panel->setText(text);
    const QString name = text.isEmpty() ? what : what + QStringLiteral(": ") + text;
    // Set only when it changes: each change is announced.
    if (panel->accessibleName() != name) panel->setAccessibleName(name);
}

} // namespace kd
