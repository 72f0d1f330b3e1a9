// SPDX-License-Identifier: GPL-3.0-or-later
// CTime: normalising, carrying, saturating arithmetic and ordering.
#include "datetime/CTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <ostream>
#include <tuple>

#include "kit/support/Clock.h"
#include "tests/support/TestTime.h"

// Stays outside the anonymous namespace, because gtest finds it by argument-dependent lookup in
// the namespace of CTime.
static void PrintTo(const CTime &t, std::ostream *os) {
  *os << t.Day() << "d " << t.Hour() << ':' << t.Minute() << ':' << t.Second();
}

namespace {

// Days stop at 24850 either way, which keeps the total inside 32 bits: 2147126399 is below
// INT_MAX, 2147483647.
constexpr long kMaxSeconds = 24850L * 86400 + 86399;  // 2147126399
// The lowest span has no time of day, since hours, minutes and seconds only ever add to the day
// count; the two bounds are therefore not mirror images.
constexpr long kMinSeconds = -24850L * 86400;

struct Fields {
  long day, hour, minute, second;
};

void ExpectFields(const CTime &t, const Fields &f) {
  EXPECT_EQ(t.Day(), f.day) << testing::PrintToString(t);
  EXPECT_EQ(t.Hour(), f.hour) << testing::PrintToString(t);
  EXPECT_EQ(t.Minute(), f.minute) << testing::PrintToString(t);
  EXPECT_EQ(t.Second(), f.second) << testing::PrintToString(t);
}

bool Normalised(const CTime &t) {
  return t.Hour() >= 0 && t.Hour() < 24 && t.Minute() >= 0 && t.Minute() < 60 &&
         t.Second() >= 0 && t.Second() < 60 && t.Day() >= -24850 && t.Day() <= 24850;
}

// Days are rounded down, so the time of day is never negative: -90061 is -2 days (-172800) plus
// 82739 seconds, or 22:58:59. Saturation touches the day count alone and keeps the time of day, so
// one second past the maximum drops back to 24850 days 0:00:00.
TEST(CTime, FromSeconds) {
  struct Case {
    long seconds;
    Fields fields;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {90061, {1, 1, 1, 1}},
      {-90061, {-2, 22, 58, 59}},
      {-1, {-1, 23, 59, 59}},
      {86400, {1, 0, 0, 0}},
      {kMaxSeconds, {24850, 23, 59, 59}},
      {kMaxSeconds + 1, {24850, 0, 0, 0}},  // day count saturated
      {kMinSeconds, {-24850, 0, 0, 0}},
      {kMinSeconds - 1, {-24850, 23, 59, 59}},
      {LONG_MAX, {24850, 15, 30, 7}},
      {LONG_MIN, {-24850, 8, 29, 52}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seconds);
    ExpectFields(CTime(c.seconds), c.fields);
  }
}

TEST(CTime, SecondsRoundTripInsideTheBound) {
  // 37 shares no factor with 60, so the steps pass through every value of the seconds field.
  for (long s = -300000; s <= 300000; s += 37) {
    const CTime t(s);
    ASSERT_TRUE(Normalised(t)) << s;
    ASSERT_EQ(t.AsSeconds(), s);
  }
  for (long s : {kMaxSeconds, kMaxSeconds - 1, kMinSeconds, kMinSeconds + 1})
    EXPECT_EQ(CTime(s).AsSeconds(), s);
}

// Carries run from seconds up to days: 61 seconds leave 1 and make 62 minutes, these leave 2 and
// make 26 hours, and these leave 2 and make day 2.
TEST(CTime, FromFields) {
  struct Case {
    Fields in, out;
  } cases[] = {
      {{1, 25, 61, 61}, {2, 2, 2, 1}},
      {{0, 0, 0, -1}, {-1, 23, 59, 59}},
      {{0, -25, 0, 0}, {-2, 23, 0, 0}},
      {{30000, 0, 0, 0}, {24850, 0, 0, 0}},
      {{-30000, 5, 0, 0}, {-24850, 5, 0, 0}},
      {{2, 0, 0, 86400}, {3, 0, 0, 0}},
  };
  for (const Case &c : cases)
    ExpectFields(CTime(c.in.day, c.in.hour, c.in.minute, c.in.second), c.out);
}

// A setter replaces its own field, and the excess goes to the fields above; those below stay as
// they were. Minute(-61) at 5:02:03 becomes minute 59 with two hours borrowed, so 3:59:03.
TEST(CTime, SettersCarryUpwardsOnly) {
  CTime t(1, 5, 2, 3);
  t.Hour(49);
  ExpectFields(t, {3, 1, 2, 3});

  t = CTime(0, 5, 2, 3);
  t.Minute(-61);
  ExpectFields(t, {0, 3, 59, 3});

  t = CTime(0, 10, 20, 30);
  t.Second(3600);
  ExpectFields(t, {0, 11, 20, 0});

  t.Day(-5);
  ExpectFields(t, {-5, 11, 20, 0});
  t.Day(LONG_MIN);
  ExpectFields(t, {-24850, 11, 20, 0});
  t.Hour(LONG_MAX);
  EXPECT_TRUE(Normalised(t));
}

// A sum can come out smaller than its operand at the limit: 24850 days 23:00 plus one hour carries
// into a day that cannot be added, leaving 24850 days 0:00.
TEST(CTime, AddAndSubtract) {
  struct Case {
    Fields a, b, sum, difference;
  } cases[] = {
      {{0, 23, 59, 59}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 23, 59, 58}},
      {{1, 0, 0, 0}, {0, 1, 30, 0}, {1, 1, 30, 0}, {0, 22, 30, 0}},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {-1, 23, 59, 59}},
      {{24850, 23, 0, 0}, {0, 1, 0, 0}, {24850, 0, 0, 0}, {24850, 22, 0, 0}},
      {{-24850, 0, 0, 0}, {0, 0, 0, 1}, {-24850, 0, 0, 1}, {-24850, 23, 59, 59}},
      {{-1, 23, 0, 0}, {-1, 23, 0, 0}, {-1, 22, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    const CTime a(c.a.day, c.a.hour, c.a.minute, c.a.second);
    const CTime b(c.b.day, c.b.hour, c.b.minute, c.b.second);
    SCOPED_TRACE(testing::PrintToString(a) + " and " + testing::PrintToString(b));
    ExpectFields(a + b, c.sum);
    ExpectFields(a - b, c.difference);
    CTime inPlace = a;
    inPlace += b;
    ExpectFields(inPlace, c.sum);
  }
}

TEST(CTime, AddingMatchesSecondsInsideTheBound) {
  for (long x = -200000; x <= 200000; x += 9973) {
    for (long y = -200000; y <= 200000; y += 7919) {
      EXPECT_EQ((CTime(x) + CTime(y)).AsSeconds(), x + y);
      EXPECT_EQ((CTime(x) - CTime(y)).AsSeconds(), x - y);
    }
  }
}

TEST(CTime, AddingASpanToItself) {
  CTime t(0, 13, 30, 31);
  // The argument is the object being changed, so an operator that wrote a field before it had
  // finished reading the argument would add its own partial result.
  t += t;
  ExpectFields(t, {1, 3, 1, 2});
  t -= t;
  ExpectFields(t, {0, 0, 0, 0});
}

TEST(CTime, Multiply) {
  struct Case {
    Fields a;
    long k;
    Fields product;
  } cases[] = {
      {{0, 1, 30, 30}, 3, {0, 4, 31, 30}},
      {{0, 1, 30, 30}, -1, {-1, 22, 29, 30}},
      {{10000, 0, 0, 0}, 3, {24850, 0, 0, 0}},
      {{0, 20, 0, 0}, 2, {1, 16, 0, 0}},
      {{5, 6, 7, 8}, 0, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    const CTime a(c.a.day, c.a.hour, c.a.minute, c.a.second);
    SCOPED_TRACE(testing::PrintToString(a) + " * " + std::to_string(c.k));
    ExpectFields(a * c.k, c.product);
    CTime inPlace = a;
    inPlace *= c.k;
    ExpectFields(inPlace, c.product);
  }
}

TEST(CTime, MultiplyingMatchesSecondsInsideTheBound) {
  // 1000 days times 20 is 20000 days, below the 24850 limit, so no product saturates and plain
  // multiplication is a fair reference.
  for (long s = -1000L * 86400; s <= 1000L * 86400; s += 86400 / 7 + 13) {
    for (long k = -20; k <= 20; ++k)
      EXPECT_EQ((CTime(s) * k).AsSeconds(), s * k) << s << " * " << k;
  }
}

// The expected results place the wrap in a single field and not in the total: 10000 days times 3
// is 2592000000 seconds, also beyond 32 bits, yet Multiply expects saturated days for it.
TEST(CTime, ProductsAreThirtyTwoBit) {
  // 2 * 1200000000 does not fit 32 bits and wraps to -1894967296.
  EXPECT_EQ(CTime(2) * 1200000000L, CTime(-1894967296L));
}

// The quotient is cut towards zero first and split into fields afterwards, so -7 / 2 is -3
// seconds, shown as day -1 at 23:59:57. A divisor of 0 gives an empty span instead of a trap.
TEST(CTime, Divide) {
  struct Case {
    long seconds, k;
    Fields quotient;
  } cases[] = {
      {3600, 2, {0, 0, 30, 0}},
      {86400, -2, {-1, 12, 0, 0}},
      {7, 2, {0, 0, 0, 3}},
      {-7, 2, {-1, 23, 59, 57}},  // towards zero: -3 seconds
      {kMinSeconds, -1, {24850, 0, 0, 0}},
      {90061, 0, {0, 0, 0, 0}},
      {kMaxSeconds, LONG_MIN, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " / " + std::to_string(c.k));
    ExpectFields(CTime(c.seconds) / c.k, c.quotient);
    CTime inPlace(c.seconds);
    inPlace /= c.k;
    ExpectFields(inPlace, c.quotient);
  }
}

TEST(CTime, OrderIsTheOrderOfSeconds) {
  const long samples[] = {kMinSeconds, -90061, -86400, -3601, -1, 0,
                          1,           59,     3600,   86399, 90061, kMaxSeconds};
  for (long x : samples) {
    for (long y : samples) {
      const CTime a(x), b(y);
      SCOPED_TRACE(std::to_string(x) + " vs " + std::to_string(y));
      EXPECT_EQ(a < b, x < y);
      EXPECT_EQ(a <= b, x <= y);
      EXPECT_EQ(a > b, x > y);
      EXPECT_EQ(a >= b, x >= y);
      EXPECT_EQ(a == b, x == y);
      EXPECT_EQ(a != b, x != y);
    }
  }
  EXPECT_TRUE(CTime(0, 1, 2, 3) != CTime(0, 1, 2, 4));
  EXPECT_TRUE(CTime(0, 1, 2, 3) <= CTime(0, 1, 2, 3));
  // Day -1 at 23:00 is one hour before zero, so the day count has to be compared before the hours.
  EXPECT_TRUE(CTime(-1, 23, 0, 0) < CTime(0L));
}

// The day stays 0 even in Kiritimati, where the local date is already the 19th. The offsets are
// whole minutes, so the second is 7 in each zone.
TEST(CTime, NowIsTheLocalTimeOfDay) {
  TestClock clock(1702915207);  // Monday, 18 December 2023 16:00:07 UTC
  for (auto [zone, hour, minute] : {std::tuple{"UTC", 16, 0}, {"America/Los_Angeles", 8, 0},
                                    {"Asia/Kolkata", 21, 30}, {"Pacific/Kiritimati", 6, 0}}) {
    ScopedTimeZone local(zone);
    SCOPED_TRACE(zone);
    ExpectFields(CTime(), {0, hour, minute, 7});
  }
}

}  // namespace
