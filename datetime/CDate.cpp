// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/CDate.h"

#include <ctime>

#include "datetime/CalendarMath.h"
#include "datetime/IntegerMath.h"
#include "kit/support/Clock.h"

using datetime_math::FloorDiv;
using datetime_math::FloorMod;
using datetime_math::Saturate32;

namespace {

// `first` is the number of the table's first entry (1 for months).
template <size_t N>
const char *Lookup(const char *const (&table)[N], long number, long first) {
  // The lower bound is tested first, so the index is never negative. Month 12 reads entry 11,
  // while month 13 gives 12, which is past the end, and so "?".
  return number >= first && number - first < long(N) ? table[number - first] : "?";
}

}  // namespace

const char *CDate::MonthName(long m) { return Lookup(months, m, 1); }
const char *CDate::MonthName3(long m) { return Lookup(months3, m, 1); }
const char *CDate::WeekdayName(long w) { return Lookup(weekdays, w, 0); }
const char *CDate::WeekdayName2(long w) { return Lookup(weekdays2, w, 0); }
const char *CDate::WeekdayName3(long w) { return Lookup(weekdays3, w, 0); }

// These values remain when the local time can not be worked out.
CDate::CDate() : day(1), month(1), year(1970) {
  time_t now = real_time_clock();
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr)
    return;
  // The C library counts months from 0 and years from 1900.
  Set(local.tm_mday, int64_t(local.tm_mon) + 1, int64_t(local.tm_year) + 1900);
}

// Nothing is validated here: 31 February is stored as given until a caller repairs it.
CDate::CDate(long d, long m, long y)
    : day(Saturate32(d)), month(Saturate32(m)), year(Saturate32(y)) {}

// The sum is made in 64 bits, so even the largest n can not overflow it.
CDate::CDate(long n) : CDate(FromJulian(int64_t(Saturate32(n)) + julian_1600)) {}

CDate CDate::FromJulian(int64_t julian) {
  int64_t y, m, d;
  calendar_math::Gregorian(julian, &y, &m, &d);
  return CDate(Saturate32(d), Saturate32(m), Saturate32(y));
}

void CDate::Set(int64_t d, int64_t m, int64_t y) {
  day = Saturate32(d);
  month = Saturate32(m);
  year = Saturate32(y);
}

void CDate::Day(long d) { day = Saturate32(d); }
void CDate::Month(long m) { month = Saturate32(m); }
void CDate::Year(long y) { year = Saturate32(y); }

long CDate::Julian() const { return calendar_math::Julian(year, month, day); }
long CDate::Since1600() const { return Julian() - julian_1600; }
long CDate::DayNumber() const { return calendar_math::DayOfYear(year, month, day); }
long CDate::Weekday() const { return calendar_math::Weekday(year, DayNumber()); }
long CDate::LastMonthDay() const { return calendar_math::MonthLength(year, month); }

bool CDate::IsValidYear() const { return year >= 1600; }
bool CDate::IsValidMonth() const { return month >= 1 && month <= 12; }
bool CDate::IsValidDay() const { return day >= 1 && day <= LastMonthDay(); }
// The order matters: the day is compared with the month's length only once year and month are
// known to be good.
bool CDate::IsValid() const { return IsValidYear() && IsValidMonth() && IsValidDay(); }
bool CDate::operator!() const { return calendar_math::Leap(year) != 0; }

// Only one branch runs, and a valid date matches none. 31 February 2023 becomes 1 March 2023, and
// 32 December becomes 1 January of the next year.
void CDate::NextValidDate() {
  if (!IsValidYear())
    Set(1, 1, 1600);
  else if (month <= 0)
    Set(1, 1, year);
  else if (month >= 13)
    Set(1, 1, int64_t(year) + 1);
  else if (day <= 0)
    day = 1;
  else if (day > LastMonthDay())
    Set(1, month == 12 ? 1 : month + 1, month == 12 ? int64_t(year) + 1 : year);
}

// Clamps each field in turn instead of moving on: 31 February 2023 becomes 28 February. Year and
// month come first because the last day depends on them.
void CDate::PrevValidDate() {
  if (year < 1600)
    year = 1600;
  if (month <= 0)
    month = 1;
  else if (month > 12)
    month = 12;
  if (day <= 0)
    day = 1;
  if (day > LastMonthDay())
    day = LastMonthDay();
}

void CDate::AddMonths(long n, short roundUp) {
  // Months are counted from 0 here, and floor division carries into the year. January 2023 less
  // one month gives t = -1, thus month 12 of 2022.
  int64_t t = int64_t(month) - 1 + Saturate32(n);
  month = static_cast<int32>(FloorMod(t, 12) + 1);
  year = Saturate32(year + FloorDiv(t, 12));
  // The day has not changed and may not exist in the new month: 31 January 2023 plus one month
  // ends as 1 March or 28 February.
  if (roundUp != 0)
    NextValidDate();
  else
    PrevValidDate();
}

CDate &CDate::NextWeekday(short weekday, short inclusive) {
  // The remainder keeps its sign in C++. From Friday (5) to Monday (1) it is -4, and adding 7
  // gives 3 days ahead.
  int16 k = static_cast<int16>((weekday - Weekday()) % 7);
  if (k < 0)
    k += 7;
  // On the wanted weekday already, the date stays only if inclusive, else it moves a full week.
  if (k == 0 && inclusive == 0)
    k = 7;
  MoveDays(k);
  return *this;
}

CDate &CDate::PrevWeekday(short weekday, short inclusive) {
  int16 k = static_cast<int16>((weekday - Weekday()) % 7);
  if (k < 0)
    k += 7;
  // k counts the days forward, so k - 7 reaches the same weekday before: from Friday to Monday k
  // is 3 and the move is -4. With k at 0 that is a full week back.
  if (!(inclusive != 0 && k == 0))
    MoveDays(k - 7);
  return *this;
}

CDate &CDate::Easter() {
  int64_t n = calendar_math::Easter(year);
  // Only the year matters; the old day and month are overwritten.
  Set(calendar_math::DayOf(year, n), calendar_math::MonthOf(year, n), year);
  return *this;
}

// Going through the day number lets a move cross month and year ends without special cases.
void CDate::MoveDays(int64_t n) { *this = FromJulian(Julian() + n); }

CDate CDate::operator+(long n) const { return CDate(*this) += n; }
CDate CDate::operator-(long n) const { return CDate(*this) -= n; }

CDate &CDate::operator+=(long n) {
  MoveDays(Saturate32(n));
  return *this;
}

CDate &CDate::operator-=(long n) {
  // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  MoveDays(-int64_t(Saturate32(n)));
  return *this;
}

CDate &CDate::operator+=(const CTime &span) { return *this += span.Day(); }
CDate &CDate::operator-=(const CTime &span) { return *this -= span.Day(); }

long CDate::operator-(const CDate &other) const { return Julian() - other.Julian(); }

bool CDate::operator<(const CDate &other) const { return Julian() < other.Julian(); }
bool CDate::operator<=(const CDate &other) const { return Julian() <= other.Julian(); }
bool CDate::operator>(const CDate &other) const { return Julian() > other.Julian(); }
bool CDate::operator>=(const CDate &other) const { return Julian() >= other.Julian(); }

bool CDate::operator==(const CDate &other) const {
  // Equality compares the stored fields while the ordering operators compare day numbers, so rely
  // on the two agreeing only for valid dates.
  return day == other.day && month == other.month && year == other.year;
}

bool CDate::operator!=(const CDate &other) const { return !(*this == other); }
