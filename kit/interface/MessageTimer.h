// SPDX-License-Identifier: GPL-3.0-or-later
// Sends a message to a looper once a span has passed: a one-shot timer of
// the GUI thread. Starting it again moves the moment on; it stops when it
// is deleted.
#pragma once

#include <memory>

#include "kit/messaging/Messenger.h"

class QTimer;

class MessageTimer {
 public:
  MessageTimer(const BMessenger& target, uint32 what);
  ~MessageTimer();
  MessageTimer(const MessageTimer&) = delete;
  MessageTimer& operator=(const MessageTimer&) = delete;

  // `span` in microseconds; at least a millisecond passes.
  void Start(bigtime_t span);
  void Stop();
  bool IsActive() const;

 private:
  std::unique_ptr<QTimer> timer_;
};
