// SPDX-License-Identifier: GPL-3.0-or-later
// Small integer helpers shared by the date and time classes.
// The fields are 32-bit while `long` is 64-bit here, so values are widened for
// the formulas and narrowed with saturation: no step can overflow.
#pragma once

#include <cstdint>
#include <limits>

namespace datetime_math {

// Quotient rounded towards minus infinity (b > 0).
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Remainder that is never negative (b > 0).
constexpr int64_t FloorMod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

constexpr int64_t Clamp(int64_t value, int64_t low, int64_t high) {
  return value < low ? low : (value > high ? high : value);
}

// A 64-bit value as a 32-bit one, saturated at the ends of the range.
constexpr int32_t Saturate32(int64_t value) {
  return static_cast<int32_t>(Clamp(value, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace datetime_math
