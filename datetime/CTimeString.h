// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the parts of a time span through %token% patterns: days, hour12,
// hour24, hours, minute, second, ampm.
#pragma once

#include "datetime/CString.h"
#include "datetime/CTime.h"

class CTimeString : public CString {
public:
  CTimeString() = default;
  ~CTimeString() override = default;

  // A null pattern stands for "%hour24%:%minute%:%second%". The span is
  // not copied; it is read only while Format runs.
  CTimeString &Format(const CTime &time, const char *pattern = nullptr);

  void AddToken(const std::string &name) override;

private:
  const CTime *span = nullptr;
};
