/*
 * Converts calendar dates to and from day counts and the text forms the program uses, and holds
 * the pointer to the current clock. Weekdays and date arithmetic go through the day count, so
 * month ends and leap years need no handling of their own there. The key and time formats each
 * have a writer and a parser. The parsers reject bad input, while the writers expect sensible
 * values.
 */
#include "dates.h"

#include "text.h"

#include <cstdio>
#include <cstdlib>

namespace kd {

namespace {
// Not owned: whoever installs a clock must keep it alive while it is in use.
Clock* gClock = nullptr;
} // namespace

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    // Century years are leap only when divisible by 400: February has 28 days in 1900 and 29 in
    // 2000.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool isValidDate(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

long long daysFromCivil(const Date& date) {
    int y = date.year;
    const int m = date.month;
    // The year is counted from March, which puts the leap day at its very end. January 1970
    // therefore belongs to year 1969.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The fraction gives the days before each month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01, era 4 gives 584388 and doe is 135080;
    // their sum is 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

namespace {
// The inverse of daysFromCivil(), with the same March-based year and eras.
Date civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing. On an era's last day, 146096, this is 145999 / 365
    // = 399; without the last term it would be 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(y + (m <= 2)), m, d};
}
} // namespace

int weekdayNumber(const Date& d) {
    const long long days = daysFromCivil(d); // 1970-01-01 was a Thursday
    long long w = (days + 4) % 7;            // 0 = Sunday
    // The remainder keeps the sign: 1969-12-27 is day -5, which gives -1, then 6, a Saturday.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

// A day past the month's end carries over, as the input is not validated: February 30, 1998 plus 0
// days is March 2.
Date addDays(const Date& d, int days) {
    return civilFromDays(daysFromCivil(d) + days);
}

std::string DateKey(const Date& d) {
    const int m = d.month % 100, day = d.day % 100, y = d.year % 10000;
    // A negative part has no single digit characters to build from, so it takes the slower route.
    if (m < 0 || day < 0 || y < 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, day, y);
        return buf;
    }
    // Digit by digit: the calendar makes dozens of keys per refresh, and
    // snprintf costs more than the rest of making one.
    const auto digit = [](int v) { return static_cast<char>('0' + v % 10); };
    return {digit(m / 10),   digit(m),       '-',           digit(day / 10), digit(day), '-',
            digit(y / 1000), digit(y / 100), digit(y / 10), digit(y)};
}

std::optional<Date> ParseDateKey(std::string_view key) {
    std::string k = trim(key);
    if (k.size() != 10 || k[2] != '-' || k[5] != '-') return std::nullopt;
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            // The -1 needs no check of its own, because isValidDate() rejects any part below 1.
            if (k[i] < '0' || k[i] > '9') return -1;
            v = v * 10 + (k[i] - '0');
        }
        return v;
    };
    Date d{num(6, 4), num(0, 2), num(3, 2)};
    if (!isValidDate(d)) return std::nullopt;
    return d;
}

std::string TimeText(int hour24, int minute) {
    int h = hour24 % 12;
    // Hours 0 and 12 both show as 12; the suffix tells them apart.
    if (h == 0) h = 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d:00 %s", h, minute, hour24 < 12 ? "AM" : "PM");
    return buf;
}

std::optional<std::pair<int, int>> ParseTimeText(std::string_view t) {
    std::string s = trim(t);
    auto colon = s.find(':');
    // Guarantees one or two hour digits and room for two minute digits, so the indexing below
    // stays in range.
    if (colon == std::string::npos || colon == 0 || colon > 2 || s.size() < colon + 3)
        return std::nullopt;
    int h = 0, m = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        h = h * 10 + (s[i] - '0');
    }
    if (s[colon + 1] < '0' || s[colon + 1] > '9' || s[colon + 2] < '0' || s[colon + 2] > '9')
        return std::nullopt;
    m = (s[colon + 1] - '0') * 10 + (s[colon + 2] - '0');
    if (h < 1 || h > 12 || m > 59 || s.size() < 2) return std::nullopt;
    // Only the last two characters are looked at, so seconds are ignored. "1:30:00 PM" gives 13
    // and 30, and "12:05:00 AM" gives 0 and 5.
    std::string ampm = s.substr(s.size() - 2);
    if (ampm == "AM")
        h = h == 12 ? 0 : h;
    else if (ampm == "PM")
        h = h == 12 ? 12 : h + 12;
    else
        return std::nullopt;
    return std::make_pair(h, m);
}

std::string MonthName(int m) {
    static const char* kNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
    return m >= 1 && m <= 12 ? kNames[m - 1] : "";
}

std::string LongDateText(const Date& d) {
    return WeekdayName(weekdayNumber(d)) + ", " + MonthName(d.month) + " " + std::to_string(d.day) +
           ", " + std::to_string(d.year);
}

std::string ShortDateText(const Date& d) {
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

Clock& clock() {
    if (!gClock) {
        std::fputs("kestrelday: the clock was asked before one was installed\n", stderr);
        std::abort();
    }
    return *gClock;
}
void setClock(Clock* c) {
    gClock = c;
}

} // namespace kd
