// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/support/Clock.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

// Answers time queries from the system clocks, or from values that a TestClock sets for the whole
// process. The flag picks the source for the time of day; the forward clock is always the real one
// plus an offset.
std::atomic<bool> testClockSet{false};
std::atomic<bigtime_t> testTimeOfDay{0};
std::atomic<bigtime_t> forwardOffset{0};

template <typename Clock>
bigtime_t Microseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(Clock::now().time_since_epoch()).count();
}

// How far PARCHLET_TEST_NOW puts the time of day from the real one; 0
// without it.
bigtime_t StartingOffset() {
  const char* value = std::getenv("PARCHLET_TEST_NOW");
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  long long seconds = std::strtoll(value, &end, 10);
  // Text after the number makes the whole setting count as absent.
  if (*end != '\0') return 0;
  return bigtime_t(seconds) * 1'000'000 - Microseconds<std::chrono::system_clock>();
}

}  // namespace

// The acquire pairs with the release in TestClock's constructor: whoever sees the flag also sees
// the time set before it.
bigtime_t real_time_clock_usecs() {
  if (testClockSet.load(std::memory_order_acquire)) return testTimeOfDay.load(std::memory_order_relaxed);
  // Worked out once, on the first call that gets here, so the time runs on from the chosen start.
  static const bigtime_t offset = StartingOffset();
  return Microseconds<std::chrono::system_clock>() + offset;
}

// Plain division rounds toward zero: -1 microsecond would give second 0, but here gives -1;
// -1'000'000 gives -1 too.
time_t real_time_clock() {
  bigtime_t now = real_time_clock_usecs();
  // Floor, so that a time before the epoch stays in its own second.
  return time_t(now >= 0 ? now / 1'000'000 : -((-now + 999'999) / 1'000'000));
}

bigtime_t system_time() {
  return Microseconds<std::chrono::steady_clock>() + forwardOffset.load(std::memory_order_relaxed);
}

int64 file_system_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return int64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TestClock::TestClock(time_t now) {
  assert(!testClockSet.load());
  Set(now);
  testClockSet.store(true, std::memory_order_release);
}

TestClock::~TestClock() {
  testClockSet.store(false, std::memory_order_release);
  forwardOffset.store(0, std::memory_order_relaxed);
}

void TestClock::Set(time_t now) { SetUsecs(bigtime_t(now) * 1'000'000); }

void TestClock::SetUsecs(bigtime_t now) { testTimeOfDay.store(now, std::memory_order_relaxed); }

// Both clocks move by the same span; Set changes only the time of day.
void TestClock::Advance(bigtime_t span) {
  testTimeOfDay.fetch_add(span, std::memory_order_relaxed);
  forwardOffset.fetch_add(span, std::memory_order_relaxed);
}
