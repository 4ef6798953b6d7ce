#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kd {

struct Date {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    friend bool operator==(const Date&, const Date&) = default;
};

struct DateTime {
    Date date;
    int hour = 0; // 0..23
    int minute = 0;
    int second = 0;
};

bool isValidDate(const Date& d);
int daysInMonth(int year, int month);
// 1 = Sunday .. 7 = Saturday.
int weekdayNumber(const Date& d);
Date addDays(const Date& d, int days);
// Days since 1970-01-01 (negative before it).
long long daysFromCivil(const Date& d);

// MM-DD-YYYY.
std::string DateKey(const Date& d);
std::optional<Date> ParseDateKey(std::string_view key);

// "h:mm:00 AM" as the Time field holds it.
std::string TimeText(int hour24, int minute);
// The hour 0..23 and minute of a Time field, when it has the stored form.
std::optional<std::pair<int, int>> ParseTimeText(std::string_view t);

// "Wednesday, September 29, 1998".
std::string LongDateText(const Date& d);
// "9/29/1998", the program's own short date: at most 10 characters.
std::string ShortDateText(const Date& d);
std::string MonthName(int month);

// The local time; the system one in the program (installQtServices), a
// settable one in tests (tests/support/fake_clock.h).
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    Date today() const { return now().date; }
};

// The clock every part of the program asks. Asking before one is installed
// ends the program: there is no right answer to give.
Clock& clock();
void setClock(Clock* c);

} // namespace kd
