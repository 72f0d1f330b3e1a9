// SPDX-License-Identifier: GPL-3.0-or-later
// The queue behind a looper: first in, first out, unbounded, safe to post to
// from any thread. It is shared, so a messenger that outlives its looper
// finds the port closed instead of a dangling pointer.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "kit/messaging/Message.h"

class MessagePort {
 public:
  // Appends a copy; false when the port is closed. Never blocks for long
  // and never drops a message while open.
  bool Push(const BMessage& message);

  // Takes the oldest message if there is one.
  std::optional<BMessage> TryTake();

  // Waits until a message arrives or the port is closed (then nullopt).
  std::optional<BMessage> WaitTake();

  // Drops what is queued and refuses further posts; wakes a waiting taker.
  void Close();
  bool IsOpen() const;
  size_t CountQueued() const;

  // Called after every successful Push, outside the lock. Loopers driven by
  // another event loop use it to schedule their dispatch there.
  void SetWakeUp(std::function<void()> wakeUp);

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<BMessage> queue_;
  std::function<void()> wakeUp_;
  bool open_ = true;
};
