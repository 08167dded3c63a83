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
