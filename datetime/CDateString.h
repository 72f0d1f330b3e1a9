// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the parts of a calendar date through %token% patterns: day, mm,
// mon, month, year, wd, wkd, weekday. A month or weekday outside its name
// table prints "?".
#pragma once

#include "datetime/CDate.h"
#include "datetime/CString.h"

class CDateString : public CString {
public:
  CDateString() = default;
  ~CDateString() override = default;

  // A null pattern stands for "%day%.%month%.%year%". The date is not
  // copied; it is read only while Format runs.
  CDateString &Format(const CDate &date, const char *pattern = nullptr);

  void AddToken(const std::string &name) override;

private:
  const CDate *date = nullptr;
};
