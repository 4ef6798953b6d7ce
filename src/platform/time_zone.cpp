/*
 * Asks Qt for the system's zone id, with UTC as fallback.
 */
#include "time_zone.h"

#include <QTimeZone>

namespace kd {

std::string SystemTimeZoneName() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? std::string("UTC") : id.toStdString();
}

} // namespace kd
