#include "kit/support/Clock.h"

#include <atomic>
#include <cassert>
#include <chrono>

namespace {

std::atomic<bool> testClockSet{false};
std::atomic<bigtime_t> testTimeOfDay{0};
std::atomic<bigtime_t> forwardOffset{0};

template <typename Clock>
bigtime_t Microseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

bigtime_t real_time_clock_usecs() {
  if (testClockSet.load(std::memory_order_acquire)) return testTimeOfDay.load(std::memory_order_relaxed);
  return Microseconds<std::chrono::system_clock>();
}

time_t real_time_clock() {
  bigtime_t now = real_time_clock_usecs();
  // Floor, so that a time before the epoch stays in its own second.
  return time_t(now >= 0 ? now / 1'000'000 : -((-now + 999'999) / 1'000'000));
}

bigtime_t system_time() {
  return Microseconds<std::chrono::steady_clock>() + forwardOffset.load(std::memory_order_relaxed);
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

void TestClock::Advance(bigtime_t span) {
  testTimeOfDay.fetch_add(span, std::memory_order_relaxed);
  forwardOffset.fetch_add(span, std::memory_order_relaxed);
}
