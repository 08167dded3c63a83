/*
 * Supplies the current local time as a LocalTime, from the system clock or from a source installed
 * with setClockOverride, and checks calendar dates in the Gregorian rules for years 1 to 9999.
 */
#include "platform/sys/Clock.h"

#include <chrono>

namespace {

std::function<LocalTime()>& clockOverride()
{
    static std::function<LocalTime()> source;
    return source;
}

LocalTime systemLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds come from the same reading as the seconds, so the two agree; 12345 ms since
    // the epoch gives 345.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the +1900 and +1.
    localtime_r(&seconds, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     static_cast<int>(ms)};
}

} // namespace

LocalTime currentLocalTime()
{
    // An empty override function falls through to the system clock.
    return clockOverride() ? clockOverride()() : systemLocalTime();
}

void setClockOverride(std::function<LocalTime()> source)
{
    clockOverride() = std::move(source);
}

bool IsValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Leap years follow the Gregorian rule: 1900 has no February 29, 2000 does.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}
