/*
 * Delivers one event of the given type synchronously to each visible top-level window whose object
 * name is listed, so the receivers have handled it before the call returns.
 */
#include "data_windows.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace kd {

void TellDataWindows(QEvent::Type type, std::initializer_list<const char*> objectNames) {
    // Without a QApplication there are no widgets to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const QByteArray name = w->objectName().toLatin1();
        if (std::none_of(objectNames.begin(), objectNames.end(),
                         [&name](const char* n) { return name == n; }))
            continue;
        QEvent e(type);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace kd
