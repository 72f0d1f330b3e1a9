// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/CTime.h"

#include <ctime>

#include "datetime/IntegerMath.h"
#include "kit/support/Clock.h"

using datetime_math::Clamp;
using datetime_math::FloorDiv;
using datetime_math::FloorMod;
using datetime_math::Saturate32;

namespace {

// A 32-bit product that wraps instead of overflowing.
int32 Product32(int32 a, int32 b) {
  return static_cast<int32>(static_cast<uint32>(a) * static_cast<uint32>(b));
}

}  // namespace

CTime::CTime() {
  time_t now = real_time_clock();
  struct tm local {};
  // On failure the member initialisers leave the zero span.
  if (localtime_r(&now, &local) == nullptr)
    return;
  // Larger fields go first: a leap second of 60 carries into the minute, which a later Minute call
  // would overwrite.
  Hour(local.tm_hour);
  Minute(local.tm_min);
  Second(local.tm_sec);
}

// The carries fill all the fields: -1 becomes second 59, minute 59, hour 23, day -1.
CTime::CTime(long seconds) { Second(seconds); }

CTime::CTime(long d, long h, long m, long s) {
  // Each setter overwrites its own field and adds its carry to the larger ones, so the order must
  // run from days down to seconds.
  Day(d);
  Hour(h);
  Minute(m);
  Second(s);
}

// Only the day count is clamped, the small fields stay. 24850 days and 23:59:59 make 2147126399
// seconds, still below 2^31.
void CTime::Day(long d) { day = static_cast<int32>(Clamp(d, -kMaxDays, kMaxDays)); }

// A quotient of a long by 24 or 60 plus a small field cannot overflow, so the
// carries need no bound of their own; Day clamps at the end.
void CTime::Hour(long h) {
  hour = static_cast<int32>(FloorMod(h, 24));
  Day(day + FloorDiv(h, 24));
}

void CTime::Minute(long m) {
  minute = static_cast<int32>(FloorMod(m, 60));
  Hour(hour + FloorDiv(m, 60));
}

void CTime::Second(long s) {
  second = static_cast<int32>(FloorMod(s, 60));
  Minute(minute + FloorDiv(s, 60));
}

long CTime::AsSeconds() const {
  return 86400L * day + 3600L * hour + 60L * minute + second;
}

CTime &CTime::operator+=(const CTime &other) {
  const CTime o = other;  // `t += t` must add the span as it was
  // Seconds go first here, because each following line reads a field that may already hold a
  // carry: 50 s + 20 s leaves second 10 and minute 1 before the minutes are added.
  Second(long(second) + o.second);
  Minute(long(minute) + o.minute);
  Hour(long(hour) + o.hour);
  Day(long(day) + o.day);
  return *this;
}

CTime &CTime::operator-=(const CTime &other) {
  const CTime o = other;
  // A negative difference borrows through the setters: 1:00:00 less one second gives second 59,
  // minute 59, hour 0.
  Second(long(second) - o.second);
  Minute(long(minute) - o.minute);
  Hour(long(hour) - o.hour);
  Day(long(day) - o.day);
  return *this;
}

CTime &CTime::operator*=(long k) {
  // A factor beyond 32 bits is saturated, not wrapped; only the products wrap.
  int32 k32 = Saturate32(k);
  int32 h = hour, m = minute, s = second;
  // Day replaces the old count, then the smaller products carry upwards: 1:30:00 times 2 sets hour
  // 2, then Minute(60) makes it 3:00:00.
  Day(Product32(k32, day));
  Hour(Product32(k32, h));
  Minute(Product32(k32, m));
  Second(Product32(k32, s));
  return *this;
}

// Divides the total seconds and splits the quotient anew: -90 s / 4 is -22 s, stored as day -1,
// 23:59:38.
CTime &CTime::operator/=(long k) {
  *this = k == 0 ? CTime(0L) : CTime(AsSeconds() / k);
  return *this;
}

CTime CTime::operator+(const CTime &other) const { return CTime(*this) += other; }
CTime CTime::operator-(const CTime &other) const { return CTime(*this) -= other; }
CTime CTime::operator*(long k) const { return CTime(*this) *= k; }
CTime CTime::operator/(long k) const { return CTime(*this) /= k; }

int CTime::Compare(const CTime &other) const {
  const int32 mine[4] = {day, hour, minute, second};
  const int32 theirs[4] = {other.day, other.hour, other.minute, other.second};
  // The first differing field decides, which is right only because the small fields are
  // normalised: -1 s has day -1 and so sorts below zero.
  for (int i = 0; i < 4; ++i) {
    if (mine[i] != theirs[i])
      return mine[i] < theirs[i] ? -1 : 1;
  }
  return 0;
}

bool CTime::operator<(const CTime &other) const { return Compare(other) < 0; }
bool CTime::operator<=(const CTime &other) const { return Compare(other) <= 0; }
bool CTime::operator>(const CTime &other) const { return Compare(other) > 0; }
bool CTime::operator>=(const CTime &other) const { return Compare(other) >= 0; }
bool CTime::operator==(const CTime &other) const { return Compare(other) == 0; }
bool CTime::operator!=(const CTime &other) const { return Compare(other) != 0; }
