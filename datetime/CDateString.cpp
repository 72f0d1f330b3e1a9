// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/CDateString.h"

namespace {

// Lets the base class walk the pattern while a member pointer lends the date to the virtual
// AddToken, which prints one part of it for each token.
CString Number(long value) { return CString(value, "%ld"); }

}  // namespace

CDateString &CDateString::Format(const CDate &when, const char *pattern) {
  date = &when;
  CString::Format(pattern ? pattern : "%day%.%month%.%year%");
  date = nullptr;
  return *this;
}

void CDateString::AddToken(const std::string &name) {
  // Outside Format there is no date to read, so the base version handles the name.
  if (date == nullptr)
    return CString::AddToken(name);
  // Matching is exact and case-sensitive; unlisted names fall through to the base version.
  if (name == "day")
    append(Number(date->Day()));
  else if (name == "mm")
    append(Number(date->Month()));
  else if (name == "mon")
    append(CDate::MonthName3(date->Month()));
  else if (name == "month")
    append(CDate::MonthName(date->Month()));
  else if (name == "year")
    append(Number(date->Year()));
  else if (name == "wd")
    append(CDate::WeekdayName2(date->Weekday()));
  else if (name == "wkd")
    append(CDate::WeekdayName3(date->Weekday()));
  else if (name == "weekday")
    append(CDate::WeekdayName(date->Weekday()));
  else
    CString::AddToken(name);
}
