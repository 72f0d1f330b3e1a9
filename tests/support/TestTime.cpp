// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestTime.h"

#include <cstdlib>

// Sets environment variables for an object's lifetime. The zone goes back to its earlier value, or
// to unset; the program clock's variable is simply unset.
ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  if (const char* previous = std::getenv("TZ")) previous_ = previous;
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_)
    setenv("TZ", previous_->c_str(), 1);
  else
    unsetenv("TZ");
  // Makes the C library read TZ again.
  tzset();
}

ProgramClock::ProgramClock(time_t now) : now_(now) {
  setenv("PARCHLET_TEST_NOW", std::to_string(now).c_str(), 1);
}

ProgramClock::~ProgramClock() { unsetenv("PARCHLET_TEST_NOW"); }
