#pragma once

#include <QString>
#include <cstdint>

#include "platform/text/EmptyValues.h"

// ---- Amount and number text ---------------------------------------------------

// Integer to text with a comma between groups of three digits; NOVALUE_LONG
// gives the empty text. The text is returned by value (no shared buffer).
QString FormatAmount(int32_t value);

// Real to text with `decimals` decimals after rounding by `mode` (0 upward,
// 1 truncation, 2 half up); with `trim` trailing zeros and a trailing full
// stop are removed. NOVALUE_DOUBLE gives the empty text.
QString FormatReal(double value, int decimals, int mode, bool trim);

// Rounds to a whole number by mode: 0 upward (away from zero for positives,
// toward zero for negatives), 1 truncation, 2 half up; other modes: unchanged.
double RoundValue(double value, int mode);

// Groups the integer part of a number text ("-1234.5" -> "-1,234.5").
QString InsertCommas(const QString& text);

// ---- Character filters: a refused unit is set to 0 ---------------------------

void FilterAlphanumeric(char16_t& key);
void FilterNumber(char16_t& key);
void FilterRealNumber(char16_t& key);
void FilterPostCode(char16_t& key);
void FilterDate(char16_t& key);
void FilterCode(char16_t& key);
void FilterTelephone(char16_t& key);
void FilterMail(char16_t& key);

// ---- Readings of an edit's text ------------------------------------------------

// The edit's focus-change reading: commas skipped, digits, a minus sign only
// as the first unit. Empty, over-long, malformed or out-of-range text gives
// NOVALUE_LONG; a lone minus sign reads 0.
int32_t ReadStrictInteger(const QString& text);

// The edit's real reading: empty or over 64 units gives NOVALUE_DOUBLE; else
// the commas are removed and the longest leading number is read (none: 0).
double ReadRealText(const QString& text);

// The value readings of the edit (GetIntValue / GetRealValue) on a given text.
int32_t IntValueOfText(const QString& text);
double RealValueOfText(const QString& text);

// printf-style formatting of one value with a user format such as "%04d" or
// "%.2f". The format must hold exactly one conversion of the value's kind;
// any other format is refused (false) and `out` is left alone.
bool FormatIntegerWith(const QString& format, int32_t value, QString& out);
bool FormatRealWith(const QString& format, double value, QString& out);
