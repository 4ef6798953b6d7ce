#pragma once

#include "store/dates.h"

#include <QString>

#include <functional>

class QObject;
class QTimer;

namespace kd {

// A window's clock of hours and minutes: shown at once and again at the
// start of each minute of the program's clock, so an idle window wakes the
// system once a minute, not every second. The timer is owner's child, named
// as given.
QTimer* StartMinuteClock(QObject* owner, std::function<void()> show, const QString& name = {});
// Milliseconds from t to the start of the next minute.
int MillisecondsToNextMinute(const DateTime& t);

} // namespace kd
