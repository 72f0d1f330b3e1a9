// SPDX-License-Identifier: GPL-3.0-or-later
// CDate: construction, queries, repairs, month and weekday steps, operators.
#include "datetime/CDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <ostream>

#include "kit/support/Clock.h"
#include "tests/datetime/CalendarReference.h"
#include "tests/support/TestTime.h"

// Lets gtest print dates as day.month.year.
static void PrintTo(const CDate &d, std::ostream *os) {
  *os << d.Day() << '.' << d.Month() << '.' << d.Year();
}

namespace {

// Day 0 is 1 January 1600 and the count runs both ways, so -1 is the last day of 1599. A full
// Gregorian cycle is 400 * 365 + 97 = 146097 days, which lands on 1 January 2000; 31 + 29 = 60
// days lead to 1 March of the leap year.
TEST(CDate, DaysSince1600) {
  struct Case {
    long n;
    CDate date;
  } cases[] = {{0, CDate(1, 1, 1600)},
               {-1, CDate(31, 12, 1599)},
               {146097, CDate(1, 1, 2000)},
               {60, CDate(1, 3, 1600)},  // 1600 is a leap year
               {366, CDate(1, 1, 1601)}};
  for (const Case &c : cases) {
    EXPECT_EQ(CDate(c.n), c.date) << c.n;
    EXPECT_EQ(c.date.Since1600(), c.n) << c.n;
  }
}

TEST(CDate, EveryDayOfFourCenturiesMatchesTheCount) {
  long bad = 0;
  for (ReferenceDay ref; ref.year < 2000; ref.Step()) {
    const CDate date(ref.day, ref.month, ref.year);
    // operator! answers whether the year is a leap year and binds tighter than ==, so the last
    // term compares that answer with the reference.
    const bool ok = CDate(ref.daysSince1600) == date &&
                    date.Since1600() == ref.daysSince1600 &&
                    date.Weekday() == ref.weekday && date.DayNumber() == ref.dayOfYear &&
                    date.LastMonthDay() == ReferenceDay::MonthLength(ref.year, ref.month) &&
                    date.IsValid() && !date == ReferenceDay::Leap(ref.year);
    // The increment sits behind !ok, so bad counts each mismatch while only the first five are
    // printed.
    if (!ok && ++bad <= 5)
      ADD_FAILURE() << "mismatch on " << ref.year << '-' << ref.month << '-' << ref.day;
  }
  EXPECT_EQ(bad, 0);
}

// Today is the local day of the clock's time, east and west of UTC.
TEST(CDate, TodayIsTheLocalDate) {
  TestClock clock(1702915200);  // Monday, 18 December 2023 16:00 UTC
  // At 16:00 UTC Los Angeles, eight hours behind, has 08:00 on the same day, while Kiritimati,
  // fourteen hours ahead, is at 06:00 on the 19th.
  for (auto [zone, day] : {std::pair{"UTC", 18}, {"America/Los_Angeles", 18}, {"Pacific/Kiritimati", 19}}) {
    ScopedTimeZone local(zone);
    EXPECT_EQ(CDate(), CDate(day, 12, 2023L)) << zone;
  }
}

TEST(CDate, FieldsAreStoredUnchecked) {
  CDate date(40, 14, 1500);
  EXPECT_EQ(date.Day(), 40);
  EXPECT_EQ(date.Month(), 14);
  EXPECT_EQ(date.Year(), 1500);
  date.Day(-3);
  date.Month(0);
  date.Year(99999);
  EXPECT_EQ(date, CDate(-3, 0, 99999));
  // Beyond 32 bits the fields saturate.
  date.Year(LONG_MAX);
  // Dropping the upper bits of a 64-bit LONG_MAX would leave -1, so the limit has to be applied
  // before the value is narrowed.
  EXPECT_EQ(date.Year(), INT_MAX);
}

// Each part is judged separately: 31.12.1599 fails only on the year, as 1600 is the first valid
// one. A month outside 1 to 12 fails the day too, because such a month has no days.
TEST(CDate, Validity) {
  struct Case {
    CDate date;
    bool year, month, day;
  } cases[] = {
      {CDate(29, 2, 2000), true, true, true},   {CDate(30, 2, 2000), true, true, false},
      {CDate(29, 2, 1900), true, true, false},  {CDate(31, 4, 2023), true, true, false},
      {CDate(31, 12, 1600), true, true, true},  {CDate(31, 12, 1599), false, true, true},
      {CDate(0, 1, 2000), true, true, false},   {CDate(1, 13, 2000), true, false, false},
      {CDate(1, 0, 2000), true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.date));
    EXPECT_EQ(c.date.IsValidYear(), c.year);
    EXPECT_EQ(c.date.IsValidMonth(), c.month);
    EXPECT_EQ(c.date.IsValidDay(), c.day);
    EXPECT_EQ(c.date.IsValid(), c.year && c.month && c.day);
  }
}

TEST(CDate, LastMonthDay) {
  for (long day = 1; day <= 29; ++day)
    EXPECT_EQ(CDate(day, 2, 2000).LastMonthDay(), 29);
  EXPECT_EQ(CDate(1, 2, 2100).LastMonthDay(), 28);
  EXPECT_EQ(CDate(1, 13, 2000).LastMonthDay(), 0);  // no such month
}

// Backwards limits each field on its own: -5.13.1599 becomes year 1600, month 12, day 1. Forwards
// resets the lower fields when a higher one is out of range: 40.14.2000 moves to 1.1.2001. At
// INT_MAX there is no next year, so month 13 goes to 1 January of the same year.
TEST(CDate, Repair) {
  struct Case {
    CDate date, forwards, backwards;
  } cases[] = {
      {CDate(30, 2, 2000), CDate(1, 3, 2000), CDate(29, 2, 2000)},
      {CDate(40, 14, 2000), CDate(1, 1, 2001), CDate(31, 12, 2000)},
      {CDate(15, 6, 1500), CDate(1, 1, 1600), CDate(15, 6, 1600)},
      {CDate(10, 0, 2001), CDate(1, 1, 2001), CDate(10, 1, 2001)},
      {CDate(0, 5, 2001), CDate(1, 5, 2001), CDate(1, 5, 2001)},
      {CDate(32, 12, 1999), CDate(1, 1, 2000), CDate(31, 12, 1999)},
      {CDate(31, 4, 2023), CDate(1, 5, 2023), CDate(30, 4, 2023)},
      {CDate(29, 2, 1900), CDate(1, 3, 1900), CDate(28, 2, 1900)},
      {CDate(-5, 13, 1599), CDate(1, 1, 1600), CDate(1, 12, 1600)},
      {CDate(29, 2, 2000), CDate(29, 2, 2000), CDate(29, 2, 2000)},
      {CDate(1, 13, INT_MAX), CDate(1, 1, INT_MAX), CDate(1, 12, INT_MAX)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.date));
    CDate next = c.date, prev = c.date;
    next.NextValidDate();
    prev.PrevValidDate();
    EXPECT_EQ(next, c.forwards);
    EXPECT_EQ(prev, c.backwards);
  }
}

TEST(CDate, AddMonths) {
  struct Case {
    CDate date;
    long n;
    short roundUp;
    CDate result;
  } cases[] = {
      {CDate(31, 1, 2000), 1, 1, CDate(1, 3, 2000)},
      {CDate(31, 1, 2000), 1, 0, CDate(29, 2, 2000)},
      {CDate(15, 1, 2000), -13, 1, CDate(15, 12, 1998)},
      {CDate(15, 1, 2000), -1, 0, CDate(15, 12, 1999)},
      {CDate(15, 12, 1999), 1, 0, CDate(15, 1, 2000)},
      {CDate(31, 3, 2001), -1, 0, CDate(28, 2, 2001)},
      {CDate(31, 3, 2001), -1, 1, CDate(1, 3, 2001)},
      {CDate(29, 2, 2000), 12, 0, CDate(28, 2, 2001)},
      {CDate(29, 2, 2000), 48, 0, CDate(29, 2, 2004)},
      {CDate(15, 6, 2000), -1200, 0, CDate(15, 6, 1900)},
      {CDate(15, 6, 1601), -24, 1, CDate(1, 1, 1600)},
      {CDate(15, 6, 1601), -24, 0, CDate(15, 6, 1600)},
      {CDate(10, 5, 2000), 0, 0, CDate(10, 5, 2000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.date) + " + " + std::to_string(c.n));
    CDate date = c.date;
    date.AddMonths(c.n, c.roundUp);
    EXPECT_EQ(date, c.result);
  }
}

TEST(CDate, Weekdays) {
  EXPECT_EQ(CDate(4, 7, 1776).Weekday(), 4);
  EXPECT_EQ(CDate(1, 1, 2000).Weekday(), 6);
  EXPECT_EQ(CDate(18, 12, 2023).Weekday(), 1);
}

// The second argument says whether the starting day itself may be the answer. With 0 a Monday
// asked for Monday moves a full week, to the 25th or the 11th; with 1 it stays.
TEST(CDate, NamedWeekdaySteps) {
  const CDate monday(18, 12, 2023);
  EXPECT_EQ(CDate(monday).NextWeekday(1, 0), CDate(25, 12, 2023));
  EXPECT_EQ(CDate(monday).NextWeekday(1, 1), monday);
  EXPECT_EQ(CDate(monday).PrevWeekday(3, 0), CDate(13, 12, 2023));
  EXPECT_EQ(CDate(monday).PrevWeekday(1, 0), CDate(11, 12, 2023));
  EXPECT_EQ(CDate(monday).PrevWeekday(1, 1), monday);
}

// Steps one day at a time until the weekday matches: the reference.
long StepsTo(CDate date, long weekday, long direction, bool inclusive) {
  // An exclusive search starts one day away, so asking for the weekday it began on costs seven
  // steps, not none.
  long steps = inclusive ? 0 : 1;
  date += steps * direction;
  while (date.Weekday() != weekday) {
    date += direction;
    ++steps;
  }
  return steps;
}

TEST(CDate, WeekdayStepsFromEveryWeekday) {
  for (long start = 0; start < 7; ++start) {
    const CDate from = CDate(18, 12, 2023) + start;
    for (short w = 0; w < 7; ++w) {
      for (short inclusive : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "from " << from.Weekday() << " to " << w
                                        << " inclusive " << inclusive);
        EXPECT_EQ(CDate(from).NextWeekday(w, inclusive) - from,
                  StepsTo(from, w, 1, inclusive));
        // The operands are swapped so that a backward move also gives a positive number of days,
        // as StepsTo counts them.
        EXPECT_EQ(from - CDate(from).PrevWeekday(w, inclusive),
                  StepsTo(from, w, -1, inclusive));
      }
    }
  }
}

// Only the year of the start matters: 31.12.2285 goes back to 22.3.2285 and not on to the Easter
// of 2286.
TEST(CDate, EasterKeepsTheYear) {
  EXPECT_EQ(CDate(5, 5, 2024).Easter(), CDate(31, 3, 2024));
  EXPECT_EQ(CDate(1, 1, 2000).Easter(), CDate(23, 4, 2000));
  EXPECT_EQ(CDate(31, 12, 2285).Easter(), CDate(22, 3, 2285));
}

TEST(CDate, DayArithmetic) {
  struct Case {
    CDate date;
    long n;
    CDate result;
  } cases[] = {
      {CDate(28, 2, 2000), 1, CDate(29, 2, 2000)},
      {CDate(28, 2, 2001), 1, CDate(1, 3, 2001)},
      {CDate(31, 12, 1999), 1, CDate(1, 1, 2000)},
      {CDate(1, 1, 2000), -1, CDate(31, 12, 1999)},
      {CDate(1, 1, 1970), 10957, CDate(1, 1, 2000)},
      {CDate(1, 1, 1600), -1, CDate(31, 12, 1599)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.date) + " + " + std::to_string(c.n));
    EXPECT_EQ(c.date + c.n, c.result);
    EXPECT_EQ(c.result - c.n, c.date);
    EXPECT_EQ(c.result - c.date, c.n);
    CDate moved = c.date;
    // += has to leave the copy on the result, because the next check takes it back from there.
    EXPECT_EQ(moved += c.n, c.result);
    EXPECT_EQ(moved -= c.n, c.date);
  }
}

TEST(CDate, TimeSpanMovesByItsDayCountOnly) {
  CDate date(18, 12, 2023);
  date += CTime(2, 23, 59, 59);
  EXPECT_EQ(date, CDate(20, 12, 2023));
  // Minus one second is normalised to day -1 with a positive time of day, and taking away -1 days
  // moves the date forwards to the 21st.
  date -= CTime(0, 0, 0, -1);  // -1 day 23:59:59
  EXPECT_EQ(date, CDate(21, 12, 2023));
}

TEST(CDate, Comparisons) {
  const CDate a(1, 2, 2000), b(1, 3, 2000);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a < b && a <= b && b > a && b >= a);
  EXPECT_FALSE(b < a || b <= a || a > b || a >= b);
  EXPECT_TRUE(a <= a && a >= a && !(a < a) && a == a);
}

// Order compares the day the formulas arrive at, where 32 January is 1 February, while == compares
// the stored fields. So <= and >= can both hold for two dates that are not equal.
TEST(CDate, InvalidDatesGoThroughTheFormulas) {
  const CDate overflow(32, 1, 2000), february(1, 2, 2000);
  EXPECT_EQ(overflow + 0, february);
  EXPECT_TRUE(overflow <= february);
  EXPECT_TRUE(overflow >= february);
  EXPECT_FALSE(overflow == february);
  EXPECT_EQ(overflow.Julian(), february.Julian());
}

TEST(CDate, LeapYearOperator) {
  EXPECT_TRUE(!CDate(1, 1, 2000));
  EXPECT_TRUE(!CDate(1, 1, 2024));
  EXPECT_FALSE(!CDate(1, 1, 1900));
  EXPECT_FALSE(!CDate(1, 1, 2023));
}

TEST(CDate, ExtremeFieldsStayDefined) {
  // Watched by the undefined-behaviour sanitizer build.
  const long extremes[] = {LONG_MIN, INT_MIN, -1, 0, 13, INT_MAX, LONG_MAX};
  for (long a : extremes) {
    for (long b : extremes) {
      CDate date(a, b, a);
      date.Julian();
      date.Weekday();
      date + b;
      date - b;
      CDate(a) - date;
      // These calls work on copies, so each starts from the same extreme fields and not from the
      // result of the call before.
      CDate(date).AddMonths(b, 0);
      CDate(date).NextWeekday(6, 0);
      CDate(date).Easter();
      CDate(date).NextValidDate();
      CDate(date).PrevValidDate();
    }
  }
}

}  // namespace
