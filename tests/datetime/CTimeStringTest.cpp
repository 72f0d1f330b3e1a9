// SPDX-License-Identifier: GPL-3.0-or-later
// CTimeString: the time tokens in the patterns the program and users write.
#include "datetime/CTimeString.h"

#include <gtest/gtest.h>

namespace {

// hour12 runs from 0 to 11, so half past noon is 0:30 pm. hours counts the whole span: 2 days and
// 3 hours give 2 * 24 + 3 = 51, and minus one second, held as day -1 at 23:59:59, gives -24 + 23 =
// -1. Token names are case-sensitive.
TEST(CTimeString, Patterns) {
  struct Case {
    CTime time;
    const char *pattern, *result;
  } cases[] = {
      {CTime(0, 9, 5, 7), nullptr, "9:05:07"},
      {CTime(0, 12, 30, 0), "%hour12%:%minute% %ampm%", "0:30 pm"},
      {CTime(0, 0, 30, 0), "%hour12%:%minute% %ampm%", "0:30 am"},
      {CTime(0, 13, 5, 0), "%hour12%:%minute% %ampm%", "1:05 pm"},
      {CTime(0, 11, 59, 59), "%hour12% %ampm%", "11 am"},
      {CTime(0, 23, 0, 0), "%hour24% %hour12% %ampm%", "23 11 pm"},
      {CTime(2, 3, 0, 0), "%days% and %hours%", "2 and 51"},
      {CTime(-1L), "%days% %hours%:%minute%:%second%", "-1 -1:59:59"},
      {CTime(0, 1, 2, 3), "%second%s %Minute% 50%%", "03s Unknown Token: \"Minute\" 50%"},
      {CTime(0, 1, 2, 3), "at %hour24", "at "},
  };
  for (const Case &c : cases) {
    // The message replaces a null pattern, because streaming a null char pointer is undefined.
    EXPECT_EQ(CTimeString().Format(c.time, c.pattern), c.result)
        << (c.pattern ? c.pattern : "(default)");
  }
}

TEST(CTimeString, FormattingAgainStartsFromNothing) {
  CTimeString text;
  text.Format(CTime(0, 1, 2, 3));
  EXPECT_EQ(text.Format(CTime(0, 4, 5, 6), "%minute%"), "05");
}

}  // namespace
