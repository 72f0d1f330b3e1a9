// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's seam: a test sets the time of day and moves it on, and the
// forward clock moves with it, so a deadline comes sooner; without a test
// clock, a program started with PARCHLET_TEST_NOW begins its day there.
#include "kit/support/Clock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(Clock, ATestClockSetsTheDayAndMovesBothClocksOn) {
  bigtime_t before = system_time();
  {
    TestClock clock(1798027200);
    EXPECT_EQ(real_time_clock(), 1798027200);
    EXPECT_EQ(real_time_clock_usecs(), bigtime_t(1798027200) * 1'000'000);
    clock.Advance(90 * 1'000'000);
    EXPECT_EQ(real_time_clock(), 1798027290);
    EXPECT_GE(system_time() - before, 90 * 1'000'000);
    clock.Set(-1);
    EXPECT_EQ(real_time_clock(), -1);
    clock.SetUsecs(-1);
    EXPECT_EQ(real_time_clock(), -1) << "a time before the epoch stays in its own second";
  }
  // Gone: the real day again, and the forward clock without the step.
  EXPECT_GT(real_time_clock(), 1'600'000'000);
  EXPECT_LT(system_time() - before, 90 * 1'000'000);
}

// Read at the first question, in a child as a program would be started.
TEST(Clock, AProgramStartsItsDayAtTheTimeItsTestGave) {
  pid_t child = fork();
  if (child == 0) {
    setenv("PARCHLET_TEST_NOW", "1798027200", 1);
    time_t now = real_time_clock();
    _exit(now >= 1798027200 && now < 1798027200 + 60 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
