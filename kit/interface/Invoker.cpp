// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Invoker.h"

#include "kit/messaging/Looper.h"

BInvoker::~BInvoker() = default;

void BInvoker::SetTarget(const BLooper* looper) {
  if (looper)
    target_ = BMessenger(looper);
  else
    target_.reset();
}

BMessenger BInvoker::Messenger() const { return target_ ? *target_ : DefaultTarget(); }

status_t BInvoker::Invoke(const BMessage* message) {
  const BMessage* sent = message ? message : message_.get();
  if (!sent) return B_BAD_VALUE;
  return Messenger().SendMessage(*sent);
}
