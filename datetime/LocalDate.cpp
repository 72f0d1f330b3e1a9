// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/LocalDate.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Prints a moment in local time with fixed English names, from the fields localtime_r fills.
// Compact picks its form by the distance in calendar days between two local dates, which DayNumber
// supplies; Full has a single form. The name tables follow the order of tm_wday and tm_mon, which
// index them directly.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr int kDaysShownByName = 6;

bool Local(time_t when, struct tm* local) { return localtime_r(&when, local) != nullptr; }

// Days from 1970-01-01 of a local calendar date.
long DayNumber(const struct tm& local) {
  long year = local.tm_year + 1900L, month = local.tm_mon + 1L;
  // Years start in March here, so January and February count to the year before.
  year -= month <= 2;
  // Rounds down for negative years too, which keeps yearOfEra within 0 to 399.
  long era = (year >= 0 ? year : year - 399) / 400;
  long yearOfEra = year - era * 400;
  long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
  long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 is the count for 1970-01-01 itself: era 4 gives 584388 and dayOfEra is 135080, so that
  // date yields 0.
  return era * 146097 + dayOfEra - 719468;
}

std::string Printed(const char* format, auto... values) {
  // Longer output is cut to 95 characters.
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

namespace local_date {

std::string Compact(time_t when, time_t now) {
  struct tm then {}, today {};
  if (!Local(when, &then) || !Local(now, &today)) return "";
  // Counts midnights, not elapsed hours: 23:59 and 00:01 two minutes later are one day apart.
  long daysAgo = DayNumber(today) - DayNumber(then);
  if (daysAgo == 0) return Printed("%02d:%02d", then.tm_hour, then.tm_min);
  if (daysAgo > 0 && daysAgo <= kDaysShownByName)
    return Printed("%.3s %02d:%02d", kDays[then.tm_wday], then.tm_hour, then.tm_min);
  return Printed("%04d-%02d-%02d", then.tm_year + 1900, then.tm_mon + 1, then.tm_mday);
}

std::string Full(time_t when) {
  struct tm then {};
  if (!Local(when, &then)) return "";
  // The sign is printed separately, so the division works on the magnitude: -12600 s is 210
  // minutes, "-0330".
  long minutes = std::labs(then.tm_gmtoff) / 60;
  return Printed("%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[then.tm_wday], then.tm_mday,
                 kMonths[then.tm_mon], then.tm_year + 1900, then.tm_hour, then.tm_min,
                 then.tm_sec > 59 ? 59 : then.tm_sec, then.tm_gmtoff < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

}  // namespace local_date
