// SPDX-License-Identifier: GPL-3.0-or-later
// The free calendar functions against a day-by-day count and published dates.
#include "datetime/Calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "tests/datetime/CalendarReference.h"

namespace {

// Julian day number of 1 January 1600; adding the 146097 days of 400 years gives 2451545 for 1
// January 2000.
constexpr long kJulian1600 = 2305448;

// Collects the first few mismatches of a long sweep instead of thousands of
// failure messages.
class Mismatches {
public:
  template <typename A, typename B>
  void Expect(const ReferenceDay &ref, const char *what, A actual, B expected) {
    if (actual == expected)
      return;
    // The count goes on past five, so the report stays short while the total is still exact.
    if (++count <= 5) {
      text << ref.year << '-' << ref.month << '-' << ref.day << ' ' << what
           << ": got " << actual << ", want " << expected << '\n';
    }
  }
  std::string Report() const { return text.str(); }
  long Count() const { return count; }

private:
  long count = 0;
  std::ostringstream text;
};

// LeapYear has to return exactly 1 or 0, since the expected lengths add it to 365 and 28. 32764 is
// the last leap year of the 16-bit range.
TEST(Calendar, LeapYears) {
  struct Case {
    short year;
    int leap;
  } cases[] = {{1600, 1}, {2000, 1}, {2004, 1}, {2400, 1}, {1700, 0},
               {1900, 0}, {2001, 0}, {2100, 0}, {32767, 0}, {32764, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(LeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInYear(c.year), 365 + c.leap) << c.year;
    EXPECT_EQ(DaysInMonth(c.year, 2), 28 + c.leap) << c.year;
  }
}

TEST(Calendar, MonthOutsideTheYearHasNoDays) {
  for (long month : {0L, -1L, 13L, LONG_MIN, LONG_MAX})
    EXPECT_EQ(DaysInMonth(2000, month), 0) << month;
}

TEST(Calendar, EveryDayOfTwelveCenturiesMatchesTheCount) {
  Mismatches bad;
  for (ReferenceDay ref; ref.year < 2800; ref.Step()) {
    const long julian = kJulian1600 + ref.daysSince1600;
    bad.Expect(ref, "JulianDate", JulianDate(ref.year, ref.month, ref.day), julian);
    long y = 0, m = 0, d = 0;
    GregorianDate(julian, &y, &m, &d);
    bad.Expect(ref, "GregorianDate year", y, ref.year);
    bad.Expect(ref, "GregorianDate month", m, ref.month);
    bad.Expect(ref, "GregorianDate day", d, ref.day);
    bad.Expect(ref, "DaynumberOfYear", DaynumberOfYear(ref.year, ref.month, ref.day),
               ref.dayOfYear);
    // These three take the reference's day of the year, not the result of DaynumberOfYear, so a
    // mistake there does not show up as a mistake here.
    bad.Expect(ref, "WeekDayInYear", WeekDayInYear(ref.year, ref.dayOfYear), ref.weekday);
    bad.Expect(ref, "MonthInYear", MonthInYear(ref.year, ref.dayOfYear), ref.month);
    bad.Expect(ref, "DayInYear", DayInYear(ref.year, ref.dayOfYear), ref.day);
    bad.Expect(ref, "DaysInMonth", DaysInMonth(ref.year, ref.month),
               ReferenceDay::MonthLength(ref.year, ref.month));
  }
  EXPECT_EQ(bad.Count(), 0) << bad.Report();
}

TEST(Calendar, FirstOfJanuaryOfEverySupportedYear) {
  // Whole years at a time up to the end of the 16-bit range.
  long since1600 = 0;
  Mismatches bad;
  for (long year = 1600; year <= 32767; ++year) {
    // Serves only to name the year in a message; it is never stepped, so month and day stay at 1.
    ReferenceDay ref;
    ref.year = year;
    bad.Expect(ref, "JulianDate", JulianDate(year, 1, 1), kJulian1600 + since1600);
    // 1 January 1600 was a Saturday, 6 when Sunday is 0. One leap year later (6 + 366) % 7 = 1, a
    // Monday.
    bad.Expect(ref, "WeekDayInYear", WeekDayInYear(year, 1), (6 + since1600) % 7);
    // Added after the checks, because since1600 must hold the days before this year when they run.
    since1600 += ReferenceDay::Leap(year) ? 366 : 365;
  }
  EXPECT_EQ(bad.Count(), 0) << bad.Report();
}

TEST(Calendar, KnownJulianDayNumbers) {
  EXPECT_EQ(JulianDate(1600, 1, 1), kJulian1600);
  EXPECT_EQ(JulianDate(1970, 1, 1), 2440588);  // the Unix epoch
  EXPECT_EQ(JulianDate(2000, 1, 1), 2451545);  // J2000
  long y = 0, m = 0, d = 0;
  GregorianDate(2299161, &y, &m, &d);  // first day of the Gregorian calendar
  EXPECT_EQ(y, 1582);
  EXPECT_EQ(m, 10);
  EXPECT_EQ(d, 15);
}

// 1 March is day 31 + 29 + 1 = 61 in a leap year and 60 otherwise, so day 60 is 29 February in
// 2000 but 1 March in 2001.
TEST(Calendar, DayOfYearAroundFebruary) {
  EXPECT_EQ(DaynumberOfYear(2000, 3, 1), 61);
  EXPECT_EQ(DaynumberOfYear(2001, 3, 1), 60);
  EXPECT_EQ(MonthInYear(2001, 60), 3);
  EXPECT_EQ(DayInYear(2001, 60), 1);
  EXPECT_EQ(MonthInYear(2000, 60), 2);
  EXPECT_EQ(DayInYear(2000, 60), 29);
}

// EasterSunday returns a day of the year, not a date, so the published dates are converted first:
// 23 April 2000 is 31 + 29 + 31 + 23 = 114. The table includes the earliest and latest possible
// dates, 22 March and 25 April.
TEST(Calendar, EasterMatchesPublishedDates) {
  struct Case {
    long year, month, day;
  } cases[] = {
      {1818, 3, 22}, {1886, 4, 25}, {1943, 4, 25}, {2000, 4, 23}, {2001, 4, 15},
      {2002, 3, 31}, {2003, 4, 20}, {2004, 4, 11}, {2005, 3, 27}, {2006, 4, 16},
      {2007, 4, 8},  {2008, 3, 23}, {2009, 4, 12}, {2010, 4, 4},  {2011, 4, 24},
      {2012, 4, 8},  {2013, 3, 31}, {2014, 4, 20}, {2015, 4, 5},  {2016, 3, 27},
      {2017, 4, 16}, {2018, 4, 1},  {2019, 4, 21}, {2020, 4, 12}, {2021, 4, 4},
      {2022, 4, 17}, {2023, 4, 9},  {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5},
      {2027, 3, 28}, {2028, 4, 16}, {2029, 4, 1},  {2030, 4, 21}, {2038, 4, 25},
      {2285, 3, 22},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EasterSunday(c.year), DaynumberOfYear(c.year, c.month, c.day)) << c.year;
}

// The "anonymous Gregorian" computus as Meeus gives it: a different
// derivation, so agreement over the whole range means something.
long MeeusEaster(long y) {
  // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, then f = 1 and g = 6. That gives h = 214 % 30
  // = 4, i = 6, k = 0, l = 40 % 7 = 5 and m = 0. The closing sum is 4 + 5 + 114 = 123, so month
  // 123 / 31 = 3 and day 123 % 31 + 1 = 31: 31 March.
  long a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  long f = (b + 8) / 25, g = (b - f + 1) / 3;
  long h = (19 * a + b - d - g + 15) % 30;
  long i = c / 4, k = c % 4;
  // h is at most 29 and k at most 3, so starting from 32 keeps the sum from going negative, where
  // % would give a negative remainder.
  long l = (32 + 2 * e + 2 * i - h - k) % 7;
  long m = (a + 11 * h + 22 * l) / 451;
  long month = (h + l - 7 * m + 114) / 31;
  long day = (h + l - 7 * m + 114) % 31 + 1;
  return DaynumberOfYear(y, month, day);
}

TEST(Calendar, EasterAgreesWithMeeusForEverySupportedYear) {
  Mismatches bad;
  for (long year = 1600; year <= 32767; ++year) {
    ReferenceDay ref;
    ref.year = year;
    bad.Expect(ref, "EasterSunday", EasterSunday(year), MeeusEaster(year));
  }
  EXPECT_EQ(bad.Count(), 0) << bad.Report();
}

// Values beyond 32 bits are limited to the nearest end of the range. Keeping only the low 32 bits
// would turn LONG_MAX into -1 and LONG_MIN into 0 instead.
TEST(Calendar, ArgumentsAreTakenAsThirtyTwoBitValues) {
  EXPECT_EQ(JulianDate(LONG_MAX, 1, 1), JulianDate(INT_MAX, 1, 1));
  EXPECT_EQ(JulianDate(2000, 1, LONG_MIN), JulianDate(2000, 1, INT_MIN));
  EXPECT_EQ(EasterSunday(LONG_MAX), EasterSunday(INT_MAX));
}

TEST(Calendar, ExtremeArgumentsStayDefined) {
  // Nothing meaningful comes out, but nothing may overflow either; the
  // undefined-behaviour sanitizer build watches this sweep.
  const long extremes[] = {LONG_MIN, INT_MIN, -1, 0, INT_MAX, LONG_MAX};
  for (long a : extremes) {
    for (long b : extremes) {
      JulianDate(a, b, a);
      DaynumberOfYear(a, b, b);
      WeekDayInYear(a, b);
      MonthInYear(a, b);
      DayInYear(a, b);
      DaysInMonth(a, b);
      // Left unset because GregorianDate only writes through the pointers and the results are not
      // read.
      long y, m, d;
      GregorianDate(a, &y, &m, &d);
    }
    EasterSunday(a);
    DaysInYear(a);
  }
}

}  // namespace
