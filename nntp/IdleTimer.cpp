// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/IdleTimer.h"

#include "kit/support/Clock.h"

// One thread sleeps until due_ passes, then posts to the target; Arm and Disarm change due_ under
// mutex_ and wake it to look again.
IdleTimer::IdleTimer(BLooper* target, uint32 what) : target_(target), what_(what) {}

IdleTimer::~IdleTimer() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  // Joined with the lock released, as Wait needs it to see ending_ and return.
  if (thread_.joinable()) thread_.join();
}

void IdleTimer::Arm(bigtime_t after, int32 token) {
  {
    std::lock_guard lock(mutex_);
    due_ = system_time() + after;
    token_ = token;
    if (!thread_.joinable()) thread_ = std::thread([this] { Wait(); });
  }
  changed_.notify_all();
}

void IdleTimer::Disarm() {
  {
    std::lock_guard lock(mutex_);
    due_.reset();
  }
  changed_.notify_all();
}

void IdleTimer::Wait() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    if (!due_) {
      changed_.wait(lock);
      continue;
    }
    if (bigtime_t left = *due_ - system_time(); left > 0) {
      changed_.wait_for(lock, std::chrono::microseconds(left));
      continue;
    }
    // Without this the loop would post again at once; one Arm gives at most one message.
    due_.reset();
    BMessage message(what_);
    message.AddInt32(kToken, token_);
    // Posting never blocks, so the lock may stay held.
    target_->PostMessage(message);
  }
}
