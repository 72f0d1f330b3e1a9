// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/Rfc5322Date.h"

#include <cstdlib>

#include "datetime/CDate.h"
#include "datetime/CDateString.h"
#include "datetime/CTime.h"
#include "datetime/CTimeString.h"

namespace {

// "+hhmm" or "-hhmm"; seconds of an old local mean time offset are dropped.
std::string Zone(long offsetSeconds) {
  const long minutes = std::labs(offsetSeconds) / 60;
  std::string zone(offsetSeconds < 0 ? "-" : "+");
  zone += CString(minutes / 60, "%02ld");
  zone += CString(minutes % 60, "%02ld");
  return zone;
}

}  // namespace

std::string Rfc5322Date(time_t when) {
  struct tm local {};
  if (localtime_r(&when, &local) == nullptr)
    return std::string();
  const CDate date(local.tm_mday, long(local.tm_mon) + 1, long(local.tm_year) + 1900);
  // A leap second would carry into a day the date does not show.
  const CTime timeOfDay(0, local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
  std::string text = CDateString().Format(date, "%wkd%, %day% %mon% %year% ");
  // The header wants two-digit hours, which %hour24% does not give.
  text += CString(timeOfDay.Hour(), "%02ld");
  text += CTimeString().Format(timeOfDay, ":%minute%:%second% ");
  text += Zone(local.tm_gmtoff);
  return text;
}
