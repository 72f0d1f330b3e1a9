// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/RunDeadline.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

// watcher_ is declared last, so the mutex, the condition and the flags it uses exist before its
// thread starts.
RunDeadline::RunDeadline(bigtime_t limit, std::function<void()> stop, int exitCode, std::string said)
    : stop_(std::move(stop)), exitCode_(exitCode), said_(std::move(said)), watcher_([this, limit] { Watch(limit); }) {}

RunDeadline::~RunDeadline() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_all();
  watcher_.join();
}

// A wall-clock wait: the limit is the user's, in real seconds.
void RunDeadline::Watch(bigtime_t limit) {
  std::unique_lock lock(mutex_);
  if (ended_.wait_for(lock, std::chrono::microseconds(limit), [this] { return done_; })) return;
  passed_ = true;
  lock.unlock();
  // Called without the lock, so that the destructor can set done_ meanwhile; the wait below then
  // returns at once.
  stop_();
  lock.lock();
  if (ended_.wait_for(lock, std::chrono::microseconds(kGrace), [this] { return done_; })) return;
  std::fputs(said_.c_str(), stderr);
  std::fflush(stderr);
  // _exit() runs no destructors and flushes no streams, hence the fflush() before it.
  _exit(exitCode_);
}
