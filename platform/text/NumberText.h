#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number text that never depends on the C library locale: Qt sets that locale
// from the environment, and a decimal comma must not change a stored byte.

// Parses a whole decimal integer (optional sign, no spaces, no trailing text).
bool parseInt64(std::string_view text, int64_t& value);
// Parses a decimal real number ("1.5", "-2", "1e3"); no trailing text.
bool parseDouble(std::string_view text, double& value);

std::string formatInt(int64_t value);
// Shortest text that reads back as the same double.
std::string formatDouble(double value);

// C library style readers of a number at the start of a text, in the C locale
// whatever the process locale is: leading white space is skipped, one sign is
// allowed, and reading stops at the first character that does not belong.
// Text without a number gives 0.

// Decimal integer as atol reads it; values beyond 32 bits are clamped to
// INT32_MIN / INT32_MAX instead of wrapping.
int32_t parseLeadingInt32(std::string_view text);
// Real number as atof reads it (decimal or hexadecimal notation, inf, nan).
double parseLeadingDouble(std::string_view text);
// Hexadecimal number as a 32-bit strtoul reads it ("0x" prefix allowed; a
// minus sign negates modulo 2^32; values beyond 32 bits give 0xFFFFFFFF).
uint32_t parseLeadingHex32(std::string_view text);

// printf "%.*f": fixed-point with `decimals` digits after the point (six when
// negative), no length limit.
std::string formatFixed(double value, int decimals);
// printf "%0*lx": lower-case hexadecimal, zero-padded to `width` digits; a
// negative width pads with blanks on the right to -width characters.
std::string formatHex(uint32_t value, int width);
