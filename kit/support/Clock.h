// SPDX-License-Identifier: GPL-3.0-or-later
// The one answer to "what time is it": date cells, the "this week" rule,
// expiry ages, time-outs and fetch times all ask here, so that a test can
// set the time and move it on instead of depending on the real day or
// waiting for it.
#pragma once

#include <ctime>

#include "kit/messaging/SupportDefs.h"

// Seconds since the epoch: the time of day.
time_t real_time_clock();
// The same in microseconds.
bigtime_t real_time_clock_usecs();
// Microseconds on a clock that only runs forward, for spans and time-outs.
bigtime_t system_time();
// Nanoseconds since the epoch on the clock the kernel stamps file times
// with: only to compare with those, never to show or to age anything, so
// no test clock moves it.
int64 file_system_time();

// A test that runs one of the programs sets PARCHLET_TEST_NOW (seconds
// since the epoch) in its environment: the program's time of day then
// starts there and runs on.

// A clock for tests. While one exists, the time of day stands where it
// was set until the test moves it on; the forward clock keeps running
// with the real one (a poll still ends), and moving on adds to it too, so
// a deadline comes that much sooner. One at a time, for the whole process.
class TestClock {
 public:
  explicit TestClock(time_t now);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void Set(time_t now);
  void SetUsecs(bigtime_t now);
  void Advance(bigtime_t span);
};
