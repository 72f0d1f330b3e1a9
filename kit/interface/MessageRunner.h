// SPDX-License-Identifier: GPL-3.0-or-later
// Sends a message to a looper again and again, a span apart: a repeating
// timer of the GUI thread. It stops when it is deleted. What the message
// sets off asks the clock (kit/support/Clock.h) whether it is due, so that
// a test moves the clock on and posts the message instead of waiting.
#pragma once

#include <memory>

#include "kit/messaging/Messenger.h"

class QTimer;

class BMessageRunner {
 public:
  // `interval` in microseconds, at least a millisecond.
  BMessageRunner(const BMessenger& target, uint32 what, bigtime_t interval);
  ~BMessageRunner();
  BMessageRunner(const BMessageRunner&) = delete;
  BMessageRunner& operator=(const BMessageRunner&) = delete;

  bigtime_t Interval() const { return interval_; }

 private:
  std::unique_ptr<QTimer> timer_;
  bigtime_t interval_;
};
