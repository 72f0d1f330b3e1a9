// SPDX-License-Identifier: GPL-3.0-or-later
// CDateString: the date tokens, checked against the C library's names.
#include "datetime/CDateString.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <ctime>
#include <string>

namespace {

// Checks the text CDateString makes from a date and a pattern of %token% parts. The day and month
// names are compared with strftime's for a whole year, and numbers outside the name tables must
// give "?" instead of reading past them.
TEST(CDateString, Patterns) {
  const CDate monday(18, 12, 2023);
  struct Case {
    const char *pattern, *result;
  } cases[] = {
      {"%wkd% %day% %mon% %year%", "Mon 18 Dec 2023"},
      {nullptr, "18.December.2023"},
      {"%day%.%mm%.%year%", "18.12.2023"},
      {"%wd% / %weekday%", "Mo / Monday"},
      {"%Day%", "Unknown Token: \"Day\""},
      {"abc%day", "abc"},
      {"100%% %year%", "100% 2023"},
  };
  // A null pattern stands for the default one. Tokens are case-sensitive, an unknown one is named
  // in the output, one without its closing % is dropped with its text, and %% gives a single
  // percent sign.
  for (const Case &c : cases) {
    EXPECT_EQ(CDateString().Format(monday, c.pattern), c.result)
        << (c.pattern ? c.pattern : "(default)");
  }
}

// strftime in the "C" locale is an independent source of the English names.
std::string CNames(const CDate &date) {
  struct tm t {};
  t.tm_mday = int(date.Day());
  // struct tm counts months from 0 and years from 1900, so January 2024 becomes 0 and 124.
  t.tm_mon = int(date.Month()) - 1;
  t.tm_year = int(date.Year()) - 1900;
  t.tm_wday = int(date.Weekday());
  char buffer[100];
  strftime(buffer, sizeof buffer, "%a %A %b %B", &t);
  // strftime has no two-letter weekday, so it is cut from the front of "Mon".
  return std::string(buffer, 2) + " " + buffer;
}

TEST(CDateString, NamesOfEveryDayOfALeapYear) {
  ASSERT_NE(setlocale(LC_TIME, "C"), nullptr);
  // Adding 1 moves on by a day, through 29 February, until the year changes.
  for (CDate date(1, 1, 2024); date.Year() == 2024; date += 1) {
    ASSERT_EQ(CDateString().Format(date, "%wd% %wkd% %weekday% %mon% %month%"),
              CNames(date))
        << date.Day() << '.' << date.Month();
  }
}

TEST(CDateString, NamesOutsideTheTablesPrintAQuestionMark) {
  const char *pattern = "%mon% %month% %mm%";
  EXPECT_EQ(CDateString().Format(CDate(5, 13, 2023), pattern), "? ? 13");
  EXPECT_EQ(CDateString().Format(CDate(5, 0, 2023), pattern), "? ? 0");
  EXPECT_EQ(CDateString().Format(CDate(5, -7, 2023), pattern), "? ? -7");
  // A day far below the month makes the weekday formula go negative.
  const CDate broken(-1000, 1, 2000);
  // Makes sure that the date really gives a negative weekday.
  ASSERT_LT(broken.Weekday(), 0);
  EXPECT_EQ(CDateString().Format(broken, "%wd% %wkd% %weekday%"), "? ? ?");
  // 0 and 13 lie just outside the months 1 to 12; below, -1 and 7 do the same for weekdays 0 to 6.
  for (long n : {LONG_MIN, 0L, 13L, LONG_MAX}) {
    EXPECT_STREQ(CDate::MonthName(n), "?") << n;
    EXPECT_STREQ(CDate::MonthName3(n), "?") << n;
  }
  for (long n : {LONG_MIN, -1L, 7L, LONG_MAX}) {
    EXPECT_STREQ(CDate::WeekdayName(n), "?") << n;
    EXPECT_STREQ(CDate::WeekdayName2(n), "?") << n;
    EXPECT_STREQ(CDate::WeekdayName3(n), "?") << n;
  }
}

TEST(CDateString, FormattingAgainStartsFromNothing) {
  CDateString text;
  // This result must not show up in front of the next one.
  text.Format(CDate(18, 12, 2023));
  EXPECT_EQ(text.Format(CDate(1, 1, 2000), "%wkd%"), "Sat");
}

}  // namespace
