// SPDX-License-Identifier: GPL-3.0-or-later
// A handle for posting to a looper that may be gone: posting to a looper
// that no longer exists fails quietly instead of touching freed memory.
#pragma once

#include <memory>

#include "kit/messaging/Message.h"

class BLooper;
class MessagePort;

class BMessenger {
 public:
  BMessenger() = default;
  explicit BMessenger(const BLooper* looper);

  bool IsValid() const;
  status_t SendMessage(const BMessage& message) const;
  status_t SendMessage(uint32 what) const { return SendMessage(BMessage(what)); }
  bool operator==(const BMessenger& other) const;

 private:
  std::weak_ptr<MessagePort> port_;
};
