// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/CTimeString.h"

namespace {

// Prints the fields of a time span through the base class's pattern reader, which calls AddToken
// while a member pointer lends it the span.
CString Number(long value, const char *format) { return CString(value, format); }

}  // namespace

CTimeString &CTimeString::Format(const CTime &time, const char *pattern) {
  span = &time;
  CString::Format(pattern ? pattern : "%hour24%:%minute%:%second%");
  span = nullptr;
  return *this;
}

void CTimeString::AddToken(const std::string &name) {
  if (span == nullptr)
    return CString::AddToken(name);
  const long hour = span->Hour() % 24;
  // Only minutes and seconds are padded, so 9:05:07 keeps a single-digit hour. "hour12" gives 0 at
  // noon and midnight, and "hours" folds the days in: 2 days 3 hours print 51.
  if (name == "days")
    append(Number(span->Day(), "%ld"));
  else if (name == "hour12")
    append(Number(span->Hour() % 12, "%ld"));
  else if (name == "hour24")
    append(Number(hour, "%ld"));
  else if (name == "hours")
    append(Number(span->Hour() + 24 * span->Day(), "%ld"));
  else if (name == "minute")
    append(Number(span->Minute(), "%02ld"));
  else if (name == "second")
    append(Number(span->Second(), "%02ld"));
  else if (name == "ampm")
    append(hour >= 12 ? "pm" : "am");
  else
    CString::AddToken(name);
}
