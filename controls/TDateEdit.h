#pragma once

#include <QString>
#include <cstdint>

// The date edit's reading of a text: empty is valid (fields -1); yymmdd,
// yyyymmdd, and year/month/day (or with "-") with a 2- or 4-unit year.
bool ParseDateText(const QString& text, int32_t& year, int32_t& month, int32_t& day);

// Whether year/month/day name a day of the Gregorian calendar (year 1-9999).
bool IsValidDate(int32_t year, int32_t month, int32_t day);

// The date written with a day pattern ("yyyy/mm/dd", "yy", "m", "d", quoted
// text). A slash is always written as "/": stored dates are "yyyy/mm/dd" text.
QString FormatDayPattern(const QString& pattern, int32_t year, int32_t month, int32_t day);
