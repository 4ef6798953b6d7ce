/*
 * Derives the key afresh from clock() at each call, keeping none.
 */
#include "widgets/navigator.h"

#include "platform/services.h"
#include "store/dates.h"

namespace kd {

std::string Navigator::TodayKey() {
    return DateKey(clock().today());
}

} // namespace kd
