// SPDX-License-Identifier: GPL-3.0-or-later
// The message a control sends and the looper it goes to. Without a target
// of its own, a control sends to the window it sits in.
#pragma once

#include <memory>
#include <optional>

#include "kit/messaging/Message.h"
#include "kit/messaging/Messenger.h"

class BLooper;

class BInvoker {
 public:
  BInvoker() = default;
  explicit BInvoker(BMessage* message) : message_(message) {}
  virtual ~BInvoker();
  BInvoker(const BInvoker&) = delete;
  BInvoker& operator=(const BInvoker&) = delete;

  // Takes ownership; null removes the message.
  void SetMessage(BMessage* message) { message_.reset(message); }
  BMessage* Message() const { return message_.get(); }
  uint32 Command() const { return message_ ? message_->what : 0; }

  // Null goes back to the default target.
  void SetTarget(const BLooper* looper);
  void SetTarget(const BMessenger& messenger) { target_ = messenger; }
  // The target messages go to now: the one set, else the default.
  BMessenger Messenger() const;

  // Sends a copy of `message`, or of the own message when null. B_BAD_VALUE
  // without any message, B_NO_INIT when there is no target (or it is gone).
  virtual status_t Invoke(const BMessage* message = nullptr);

 protected:
  virtual BMessenger DefaultTarget() const { return BMessenger(); }

 private:
  std::unique_ptr<BMessage> message_;
  std::optional<BMessenger> target_;
};
