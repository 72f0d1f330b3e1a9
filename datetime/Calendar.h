// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar questions answered with integer formulas on Julian day numbers.
// The year comes first in every argument list. Arguments are taken as 32-bit
// values (saturated), the width of the date fields; the supported years are
// 1600 to 32767, the range of the 16-bit leap-year test.
#pragma once

// 1 for a leap year of the Gregorian calendar, else 0.
int LeapYear(short year);
long DaysInYear(long year);
// The month's length; 0 for a month outside 1 to 12.
long DaysInMonth(long year, long month);

long JulianDate(long year, long month, long day);
void GregorianDate(long julian, long *year, long *month, long *day);

// Day of the year counted from 1 (1 January).
long DaynumberOfYear(long year, long month, long day);
// 0 = Sunday to 6 = Saturday.
long WeekDayInYear(long year, long dayOfYear);
long MonthInYear(long year, long dayOfYear);
long DayInYear(long year, long dayOfYear);

// Day of the year of Easter Sunday.
long EasterSunday(long year);
