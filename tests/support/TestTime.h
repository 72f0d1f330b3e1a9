// SPDX-License-Identifier: GPL-3.0-or-later
// Time for tests that run the programs or convert to local time: the zone
// the process converts in, and the time of day a child program starts at.
// (In the test's own process, kit/support/Clock.h's TestClock sets "now".)
#pragma once

#include <ctime>
#include <optional>
#include <string>

// Sets the time zone the process converts local times in, as a user's TZ
// does, for the life of the object; the one before is put back after.
class ScopedTimeZone {
 public:
  // An Olson name: "UTC", "America/Los_Angeles", "Pacific/Kiritimati".
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The programs the test starts while the object lives begin their time of
// day at `now` (PARCHLET_TEST_NOW), and run on from there.
class ProgramClock {
 public:
  explicit ProgramClock(time_t now);
  ~ProgramClock();
  ProgramClock(const ProgramClock&) = delete;
  ProgramClock& operator=(const ProgramClock&) = delete;

  time_t Now() const { return now_; }

 private:
  time_t now_;
};
