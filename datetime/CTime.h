// SPDX-License-Identifier: GPL-3.0-or-later
// A span of time, or a time of day, as days, hours, minutes and seconds.
// The small fields stay normalised (a negative span has a negative day count
// and non-negative small fields), and the day count saturates at +-24850 so
// that the whole span always fits a signed 32-bit number of seconds.
#pragma once

#include "kit/messaging/SupportDefs.h"

class CTime {
public:
  static constexpr int32 kMaxDays = 24850;

  // The current local time of day, with day count 0.
  CTime();
  explicit CTime(long seconds);
  CTime(long day, long hour, long minute, long second);

  long Day() const { return day; }
  long Hour() const { return hour; }
  long Minute() const { return minute; }
  long Second() const { return second; }

  // Each setter carries its excess into the larger fields, never down.
  void Day(long d);
  void Hour(long h);
  void Minute(long m);
  void Second(long s);

  long AsSeconds() const;

  CTime &operator+=(const CTime &other);
  CTime &operator-=(const CTime &other);
  // The products are 32-bit and wrap: spans are stored and passed as
  // 32-bit fields, and callers rely on the same result on every machine.
  CTime &operator*=(long k);
  // Truncates towards zero; division by zero gives the zero span.
  CTime &operator/=(long k);

  CTime operator+(const CTime &other) const;
  CTime operator-(const CTime &other) const;
  CTime operator*(long k) const;
  CTime operator/(long k) const;

  bool operator<(const CTime &other) const;
  bool operator<=(const CTime &other) const;
  bool operator>(const CTime &other) const;
  bool operator>=(const CTime &other) const;
  bool operator==(const CTime &other) const;
  bool operator!=(const CTime &other) const;

private:
  int Compare(const CTime &other) const;

  int32 day = 0;
  int32 hour = 0;
  int32 minute = 0;
  int32 second = 0;
};
