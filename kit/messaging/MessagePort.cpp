// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/MessagePort.h"

// One mutex guards the queue, the open flag and the wake-up callback. Push appends under it, then
// wakes a taker and calls a copy of the callback with the lock released, so the callback may use
// the port itself. Close empties the queue, which makes a waiting taker return nullopt.
bool MessagePort::Push(const BMessage& message) {
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    queue_.push_back(message);
    wakeUp = wakeUp_;
  }
  arrived_.notify_one();
  if (wakeUp) wakeUp();
  return true;
}

std::optional<BMessage> MessagePort::TryTake() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  BMessage message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

std::optional<BMessage> MessagePort::WaitTake() {
  std::unique_lock lock(mutex_);
  // The predicate absorbs spurious wake-ups and skips the wait when a message is already queued.
  arrived_.wait(lock, [this] { return !queue_.empty() || !open_; });
  if (queue_.empty()) return std::nullopt;
  BMessage message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

void MessagePort::Close() {
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    queue_.clear();
    wakeUp_ = nullptr;
  }
  arrived_.notify_all();
}

bool MessagePort::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

size_t MessagePort::CountQueued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MessagePort::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}
