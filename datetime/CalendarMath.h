// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar formulas on 64-bit values, for CDate and the free functions.
// Callers pass values that fit in 32 bits (or, for Gregorian, any value:
// it clamps), so no product can overflow.
#pragma once

#include <cstdint>

namespace calendar_math {

int64_t Leap(int64_t year);
// 0 for a month outside 1 to 12.
int64_t MonthLength(int64_t year, int64_t month);
int64_t Julian(int64_t year, int64_t month, int64_t day);
void Gregorian(int64_t julian, int64_t *year, int64_t *month, int64_t *day);
int64_t DayOfYear(int64_t year, int64_t month, int64_t day);
int64_t Weekday(int64_t year, int64_t dayOfYear);
int64_t MonthOf(int64_t year, int64_t dayOfYear);
int64_t DayOf(int64_t year, int64_t dayOfYear);
int64_t Easter(int64_t year);

}  // namespace calendar_math
