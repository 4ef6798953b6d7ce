#pragma once

#include <string>

class QTimeZone;

namespace kd {

// The IANA name of the system's time zone ("Europe/Berlin"); "UTC" when the
// system names none.
std::string SystemTimeZoneName();

// The system's time zone, read once and again only after WatchSystemTimeZone
// saw it change: the system clock's local time comes from it, so telling the
// time reads no file.
const QTimeZone& SystemTimeZone();
// Watches /etc/localtime (the link the system's settings replace) for the
// rest of the run; the program's, after its application object is made.
void WatchSystemTimeZone();

} // namespace kd
