// SPDX-License-Identifier: GPL-3.0-or-later
// The article header date in fixed time zones.
#include "datetime/Rfc5322Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the old value back afterwards.
class FixedZone : public testing::Test {
protected:
  void TearDown() override {
    // A variable that was unset before must be removed again, as an empty TZ is not the same as
    // none.
    if (saved)
      setenv("TZ", saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void Zone(const char *tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

private:
  // Runs while the fixture is built, before a test can call Zone. The value is copied into a
  // string because a later setenv may invalidate the pointer from getenv.
  std::optional<std::string> saved =
      getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

// POSIX zone strings count hours west of Greenwich, so the sign is the reverse of the printed one:
// CET-1 prints +0100 and NST3:30 prints -0330. In the last row midnight UTC on the 15th becomes
// 14:00 on Sunday the 14th.
TEST_F(FixedZone, NumericLocalZone) {
  struct Case {
    const char *tz;
    time_t when;
    const char *text;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1702886707, "Mon, 18 Dec 2023 09:05:07 +0100"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, "Mon, 1 Jul 2024 14:00:00 +0200"},
      {"UTC0", 0, "Thu, 1 Jan 1970 00:00:00 +0000"},
      {"UTC0", -1, "Wed, 31 Dec 1969 23:59:59 +0000"},
      {"NST3:30NDT,M3.2.0,M11.1.0", 1705320000, "Mon, 15 Jan 2024 08:30:00 -0330"},
      {"<+1345>-13:45", 1705276800, "Mon, 15 Jan 2024 13:45:00 +1345"},
      {"<-10>10", 1705276800, "Sun, 14 Jan 2024 14:00:00 -1000"},
  };
  for (const Case &c : cases) {
    Zone(c.tz);
    EXPECT_EQ(Rfc5322Date(c.when), c.text) << c.tz << ' ' << c.when;
  }
}

TEST_F(FixedZone, TimeBeyondTheCalendarGivesNothing) {
  Zone("UTC0");
  // The year of the largest 64-bit time does not fit the int in struct tm, so there are no
  // calendar fields to print.
  EXPECT_EQ(Rfc5322Date(std::numeric_limits<time_t>::max()), "");
}

}  // namespace
