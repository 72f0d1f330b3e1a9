// SPDX-License-Identifier: GPL-3.0-or-later
// The list's compact date and the view's full one, in fixed time zones.
#include "datetime/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class LocalDate : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    Zone("CET-1CEST,M3.5.0,M10.5.0/3");
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// Monday, 18 December 2023 16:00 in Central Europe.
constexpr time_t kNow = 1702911600;
constexpr time_t kHour = 3600, kDay = 24 * kHour;

TEST_F(LocalDate, CompactByHowLongAgo) {
  struct Case {
    time_t when;
    const char* shown;
  } cases[] = {
      {kNow - 15 * kHour, "01:00"},           // today's first hour
      {kNow - 16 * kHour - 1, "Sun 23:59"},   // yesterday's last minute
      {kNow - 6 * kDay, "Tue 16:00"},         // six days before
      {kNow - 7 * kDay, "2023-12-11"},        // a week before
      {kNow + kDay, "2023-12-19"},            // tomorrow
      {kNow - 200 * kDay, "2023-06-01"},      // in summer time
  };
  for (const Case& c : cases) EXPECT_EQ(local_date::Compact(c.when, kNow), c.shown) << c.when;
}

TEST_F(LocalDate, FullWithItsZone) {
  EXPECT_EQ(local_date::Full(kNow), "Monday, 18 December 2023 16:00:00 +0100");
  EXPECT_EQ(local_date::Full(kNow - 200 * kDay), "Thursday, 1 June 2023 17:00:00 +0200");
  Zone("UTC0");
  EXPECT_EQ(local_date::Full(0), "Thursday, 1 January 1970 00:00:00 +0000");
}

}  // namespace
