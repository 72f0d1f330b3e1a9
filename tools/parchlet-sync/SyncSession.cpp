#include "tools/parchlet-sync/SyncSession.h"

#include "core/PLException.h"

SyncSession::SyncSession() : alerts_(console_) {}

BatchRunner& SyncSession::Batch() {
  if (!batch_) batch_ = std::make_unique<BatchRunner>(console_);
  return *batch_;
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
