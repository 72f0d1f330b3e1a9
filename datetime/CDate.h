// SPDX-License-Identifier: GPL-3.0-or-later
// A date of the Gregorian calendar, with arithmetic through Julian day
// numbers. Any field values can be stored; IsValid tells whether they form a
// real date and NextValidDate / PrevValidDate repair them. Long arguments are
// taken as 32-bit values (saturated), the width of the fields.
#pragma once

#include "datetime/CTime.h"
#include "datetime/Calendar.h"
#include "kit/messaging/SupportDefs.h"

class CDate {
public:
  static constexpr int32 julian_1600 = 2305448;
  static constexpr int16 monthdays[12] = {31, 28, 31, 30, 31, 30,
                                          31, 31, 30, 31, 30, 31};
  // Indexed by weekday number, 0 = Sunday.
  static constexpr const char *weekdays2[7] = {"Su", "Mo", "Tu", "We",
                                               "Th", "Fr", "Sa"};
  static constexpr const char *weekdays3[7] = {"Sun", "Mon", "Tue", "Wed",
                                               "Thu", "Fri", "Sat"};
  static constexpr const char *weekdays[7] = {
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Indexed by month number minus 1.
  static constexpr const char *months[12] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  static constexpr const char *months3[12] = {"Jan", "Feb", "Mar", "Apr",
                                              "May", "Jun", "Jul", "Aug",
                                              "Sep", "Oct", "Nov", "Dec"};

  // The table lookups by month (1 to 12) or weekday (0 to 6); "?" for a
  // number outside the table, so a broken date never reads past it.
  static const char *MonthName(long month);
  static const char *MonthName3(long month);
  static const char *WeekdayName(long weekday);
  static const char *WeekdayName2(long weekday);
  static const char *WeekdayName3(long weekday);

  // Today in local time.
  CDate();
  CDate(long day, long month, long year);
  // The date n days after 1 January 1600.
  explicit CDate(long n);

  long Day() const { return day; }
  long Month() const { return month; }
  long Year() const { return year; }
  void Day(long d);
  void Month(long m);
  void Year(long y);

  long Julian() const;
  long Since1600() const;
  long DayNumber() const;
  long Weekday() const;
  long LastMonthDay() const;
  bool IsValidYear() const;
  bool IsValidMonth() const;
  bool IsValidDay() const;
  bool IsValid() const;
  // True in a leap year.
  bool operator!() const;

  void NextValidDate();
  void PrevValidDate();
  // Repairs the result forwards when roundUp is not 0, else backwards.
  void AddMonths(long n, short roundUp);
  CDate &NextWeekday(short weekday, short inclusive);
  CDate &PrevWeekday(short weekday, short inclusive);
  // Easter Sunday of the date's year.
  CDate &Easter();

  CDate operator+(long n) const;
  CDate operator-(long n) const;
  CDate &operator+=(long n);
  CDate &operator-=(long n);
  // Only the span's day count moves the date.
  CDate &operator+=(const CTime &span);
  CDate &operator-=(const CTime &span);
  // Days from `other` to this date.
  long operator-(const CDate &other) const;

  bool operator<(const CDate &other) const;
  bool operator<=(const CDate &other) const;
  bool operator>(const CDate &other) const;
  bool operator>=(const CDate &other) const;
  bool operator==(const CDate &other) const;
  bool operator!=(const CDate &other) const;

private:
  static CDate FromJulian(int64_t julian);
  void MoveDays(int64_t n);
  void Set(int64_t d, int64_t m, int64_t y);

  int32 day;
  int32 month;
  int32 year;
};
