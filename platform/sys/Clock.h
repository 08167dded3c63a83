#pragma once

#include <ctime>
#include <functional>

// Local wall-clock time. Tests replace the source to fix "now".
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

LocalTime currentLocalTime();

// Replaces the clock for tests; an empty function restores the real clock.
void setClockOverride(std::function<LocalTime()> source);

// A date of the Gregorian calendar between 0001/01/01 and 9999/12/31.
bool IsValidDate(int year, int month, int day);
