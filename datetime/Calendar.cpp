// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/Calendar.h"

#include "datetime/CDate.h"
#include "datetime/CalendarMath.h"
#include "datetime/IntegerMath.h"

using datetime_math::FloorMod;
using datetime_math::Saturate32;

namespace calendar_math {

// Converts between dates, Julian day numbers, days of the year and weekdays by integer arithmetic,
// without loops. The namespace holds the formulas in 64 bits; the free functions taking long
// saturate their arguments to 32 bits before calling them. Weekday, MonthOf and DayOf start from a
// day of the year such as DayOfYear returns. Apart from the month check in MonthLength, dates are
// not validated.
int64_t Leap(int64_t year) {
  // Every leap-year test goes through the 16-bit one, so it wraps as it does.
  return LeapYear(static_cast<short>(year));
}

int64_t MonthLength(int64_t year, int64_t month) {
  if (month < 1 || month > 12)
    return 0;  // no such month: nothing to read from the table
  return CDate::monthdays[month - 1] + (month == 2 ? Leap(year) : 0);
}

// CACM Algorithm 199.
int64_t Julian(int64_t year, int64_t month, int64_t day) {
  // The year is counted from March, so that a leap day comes last; January and February belong to
  // the year before. 1 January 2000 gives m = 10, y = 1999, and the sum 1 + 306 + 693960 + 36159 +
  // 1721119 = 2451545.
  int64_t m = month > 2 ? month - 3 : month + 9;
  int64_t y = month > 2 ? year : year - 1;
  int64_t c = y / 100;
  int64_t r = y % 100;
  return day + (153 * m + 2) / 5 + (146097 * c) / 4 + (1461 * r) / 4 + 1721119;
}

void Gregorian(int64_t julian, int64_t *year, int64_t *month, int64_t *day) {
  // Far beyond any calendar use, but it keeps 4 * j inside 64 bits.
  julian = datetime_math::Clamp(julian, -(int64_t(1) << 60), int64_t(1) << 60);
  int64_t j = julian - 1721119;
  // Undoes Julian step by step: 146097 days in 400 years give the century, 1461 days in 4 years
  // the year within it. For 2451545, y1 is 19, y2 is 99 and d becomes 307, the day counted from 1
  // March.
  int64_t y1 = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y1;
  int64_t d = j / 4;
  int64_t y2 = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * y2;
  d = (d + 4) / 4;
  int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  *day = (d + 5) / 5;
  *year = 100 * y1 + y2;
  // Months 0 to 9 are March to December; 10 and 11 are January and February of the next calendar
  // year.
  if (m < 10) {
    *month = m + 3;
  } else {
    *month = m - 9;
    *year += 1;
  }
}

int64_t DayOfYear(int64_t year, int64_t month, int64_t day) {
  // k is 0 for January and February and 1 from March on, where the leap day counts: 1 March is day
  // 60, or 61 in a leap year.
  int64_t k = (month + 10) / 13;
  return (611 * (month + 2)) / 20 + day - 2 * k - 91 + k * Leap(year);
}

int64_t Weekday(int64_t year, int64_t dayOfYear) {
  int64_t y1 = year - 1;
  int64_t c = y1 / 100;
  int64_t r = y1 % 100;
  // A century moves the weekday by 5 and every fourth one by a day more; 28 is a multiple of 7.
  // Day 1 of 2000 sums to 251, remainder 6, a Saturday.
  return (dayOfYear + 28 + r + r / 4 + c / 4 + 5 * c) % 7;
}

static int64_t ShiftedDay(int64_t year, int64_t dayOfYear) {
  int64_t leap = Leap(year);
  // Treats February as 30 days long, so that 1 March is 62 in every year and MonthOf and DayOf
  // need no leap test.
  return dayOfYear > 59 + leap ? dayOfYear + 2 - leap : dayOfYear;
}

int64_t MonthOf(int64_t year, int64_t dayOfYear) {
  int64_t n = ShiftedDay(year, dayOfYear);
  // For n = 62, 3060 / 611 is 5, which gives month 3.
  return (20 * n + 1820) / 611 - 2;
}

int64_t DayOf(int64_t year, int64_t dayOfYear) {
  int64_t n = ShiftedDay(year, dayOfYear);
  return n + 91 - ((20 * (n + 91)) / 611 * 611) / 20;
}

// Knuth, TAOCP vol. 1, 1.3.2 exercise 14.
int64_t Easter(int64_t year) {
  int64_t g = year % 19 + 1;
  int64_t c = year / 100 + 1;
  int64_t x = (3 * c) / 4 - 12;
  int64_t z = (8 * c + 5) / 25 - 5;
  int64_t d = (5 * year) / 4 - x - 10;
  // Knuth's mod is never negative. A truncated one would go wrong from the
  // year 10317 on, where 11G + 20 + Z - X drops below zero.
  int64_t e = FloorMod(11 * g + 20 + z - x, 30);
  if ((e == 25 && g > 11) || e == 24)
    e += 1;
  // n is a day of March, and may run past 31 into April. For 2024, e is 19 and n is 25.
  int64_t n = 44 - e;
  if (n < 21)
    n += 30;
  // Moves on to the Sunday strictly after n, a full week if n is itself one: 25 becomes 31 for
  // 2024, day 91 of the year.
  n = n + 7 - FloorMod(d + n, 7);
  return n + 59 + Leap(year);
}

}  // namespace calendar_math

int LeapYear(short year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

long DaysInYear(long year) {
  return 365 + calendar_math::Leap(Saturate32(year));
}

long DaysInMonth(long year, long month) {
  return calendar_math::MonthLength(Saturate32(year), Saturate32(month));
}

long JulianDate(long year, long month, long day) {
  return calendar_math::Julian(Saturate32(year), Saturate32(month),
                               Saturate32(day));
}

void GregorianDate(long julian, long *year, long *month, long *day) {
  int64_t y, m, d;
  calendar_math::Gregorian(Saturate32(julian), &y, &m, &d);
  // A caller may pass null for any part it does not need.
  if (year)
    *year = y;
  if (month)
    *month = m;
  if (day)
    *day = d;
}

long DaynumberOfYear(long year, long month, long day) {
  return calendar_math::DayOfYear(Saturate32(year), Saturate32(month),
                                  Saturate32(day));
}

long WeekDayInYear(long year, long dayOfYear) {
  return calendar_math::Weekday(Saturate32(year), Saturate32(dayOfYear));
}

long MonthInYear(long year, long dayOfYear) {
  return calendar_math::MonthOf(Saturate32(year), Saturate32(dayOfYear));
}

long DayInYear(long year, long dayOfYear) {
  return calendar_math::DayOf(Saturate32(year), Saturate32(dayOfYear));
}

long EasterSunday(long year) {
  return calendar_math::Easter(Saturate32(year));
}
