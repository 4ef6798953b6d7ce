#pragma once

#include <string>

namespace kd {

// The IANA name of the system's time zone ("Europe/Berlin"); "UTC" when the
// system names none.
std::string SystemTimeZoneName();

} // namespace kd
