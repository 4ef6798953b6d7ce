/*
 * Provides a settable clock for tests, which moves only when told to and carries seconds over into
 * the date.
 */
#pragma once

#include "store/dates.h"

namespace kd {

// A clock that stands where it is set.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime t = {{2026, 12, 21}, 9, 0, 0}) : t_(t) {}
    DateTime now() const override { return t_; }
    void set(DateTime t) { t_ = t; }
    void advanceSeconds(int s) {
        long total = ((t_.hour * 60L + t_.minute) * 60L + t_.second) + s;
        // Rounds down for negative totals too: -1 gives day -1, leaving 86399 seconds, which is
        // 23:59:59 on the previous day.
        const long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
        total -= days * 86400;
        t_.date = addDays(t_.date, static_cast<int>(days));
        t_.hour = static_cast<int>(total / 3600);
        t_.minute = static_cast<int>(total / 60 % 60);
        t_.second = static_cast<int>(total % 60);
    }

private:
    DateTime t_;
};

} // namespace kd
