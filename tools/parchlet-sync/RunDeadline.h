// SPDX-License-Identifier: GPL-3.0-or-later
// --timeout: a bound on a whole run. When it passes, the engine is asked
// to stop (what came so far stays, as after any stop) and nothing more is
// sent; a run still going a short grace later ends there, as a kill
// would, which the store survives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "kit/messaging/SupportDefs.h"

class RunDeadline {
 public:
  // How long a stopped run may take to end by itself.
  static constexpr bigtime_t kGrace = 10 * 1000 * 1000;

  // `stop` is called on the deadline's own thread; `exitCode` is the
  // process's code if the grace passes too, after `said` went to stderr.
  RunDeadline(bigtime_t limit, std::function<void()> stop, int exitCode, std::string said);
  // The run ended in time, or ended after the stop: the thread goes.
  ~RunDeadline();
  RunDeadline(const RunDeadline&) = delete;
  RunDeadline& operator=(const RunDeadline&) = delete;

  bool Passed() const { return passed_; }

 private:
  void Watch(bigtime_t limit);

  std::function<void()> stop_;
  int exitCode_;
  std::string said_;
  std::atomic<bool> passed_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};
