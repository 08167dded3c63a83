#pragma once

#include <cstdint>

// The "no value" markers shared by the data layer and the controls: shown and
// stored as empty text.
inline constexpr int32_t NOVALUE_LONG = static_cast<int32_t>(0x80000001);
inline constexpr double NOVALUE_DOUBLE = 2.2250738585072014e-308;
