// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/SyncSession.h"

#include "core/PLException.h"

SyncSession::SyncSession() : alerts_(console_) {}

BatchRunner& SyncSession::Batch() {
  std::lock_guard lock(batchMutex_);
  if (!batch_) {
    batch_ = std::make_unique<BatchRunner>(console_);
    if (timedOut_) batch_->Stop();
  }
  return *batch_;
}

void SyncSession::TimedOut() {
  std::lock_guard lock(batchMutex_);
  timedOut_ = true;
  if (batch_) batch_->Stop();
}

bool SyncSession::Guard(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const PLException& error) {
    // A silent stop (empty text) still failed as far as a script is concerned.
    error.Alert(B_WARNING_ALERT);
    failed_ = true;
    return false;
  }
}
