/*
 * Builds status bars and their sunken panels, and keeps each panel's visible text and accessible
 * name in step through SetPanelText. The new widgets have no parent, so the caller must place them
 * in a window or delete them.
 */
#include "status_panel.h"

#include <QLabel>
#include <QStatusBar>

namespace kd {

QStatusBar* NewStatusBar() {
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setAccessibleName(QStringLiteral("Status bar"));
    return status;
}

QLabel* NewStatusPanel(const char* name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setContentsMargins(6, 0, 6, 0);
    return l;
}

QLabel* NewStatusPanel(const char* name) {
    return NewStatusPanel(name, QString());
}

void SetPanelText(QLabel* panel, const QString& what, const QString& text) {
    if (panel->text() != text) panel->setText(text);
    // With no text the name is what alone, without a trailing colon.
    const QString name = text.isEmpty() ? what : what + QStringLiteral(": ") + text;
    // Set only when it changes: each change is announced.
    if (panel->accessibleName() != name) panel->setAccessibleName(name);
}

} // namespace kd
