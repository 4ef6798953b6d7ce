#pragma once

#include <QEvent>

#include <initializer_list>

namespace kd {

// Sends each shown top-level window of the given object names the event
// type, as the data windows understand it when their files change under
// them: a leave (WindowDeactivate) writes what the day view holds typed into
// its boxes, an activation reads the files again.
void TellDataWindows(QEvent::Type type, std::initializer_list<const char*> objectNames);

} // namespace kd
