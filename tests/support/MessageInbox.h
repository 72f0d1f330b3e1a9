// SPDX-License-Identifier: GPL-3.0-or-later
// A looper of its own thread that keeps the messages it gets, so that a
// test can wait (bounded) for what a thread sends it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kit/messaging/Looper.h"

class MessageInbox : public BLooper {
 public:
  MessageInbox() { Run(); }
  ~MessageInbox() override { StopThread(); }

  void MessageReceived(BMessage* message) override {
    std::lock_guard hold(lock_);
    got_.push_back(*message);
    arrived_.notify_all();
  }
  // What came, once `count` messages have, or when `bound` has passed.
  std::vector<BMessage> Wait(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock hold(lock_);
    arrived_.wait_for(hold, bound, [&] { return got_.size() >= count; });
    return got_;
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<BMessage> got_;
};
