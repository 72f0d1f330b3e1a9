// SPDX-License-Identifier: GPL-3.0-or-later
// A plain proleptic-Gregorian day counter, the reference the integer
// formulas are checked against: it steps one day at a time from
// 1 January 1600 (a Saturday) and knows nothing of Julian day formulas.
#pragma once

struct ReferenceDay {
  long year = 1600;
  long month = 1;
  long day = 1;
  long dayOfYear = 1;
  long weekday = 6;
  long daysSince1600 = 0;

  static bool Leap(long y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

  static long MonthLength(long y, long m) {
    if (m == 2)
      return Leap(y) ? 29 : 28;
    return (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
  }

  void Step() {
    ++daysSince1600;
    weekday = (weekday + 1) % 7;
    ++dayOfYear;
    if (++day <= MonthLength(year, month))
      return;
    day = 1;
    if (++month <= 12)
      return;
    month = 1;
    dayOfYear = 1;
    ++year;
  }
};
