// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/StatusOwner.h"

#include "core/MessageCodes.h"
#include "tools/parchlet-sync/Console.h"
#include "tools/parchlet-sync/SyncEngine.h"

StatusOwner::StatusOwner(Console& console) : BLooper("parchlet-sync status"), console_(console) {}

// The thread must end before the members go, since MessageReceived uses them.
StatusOwner::~StatusOwner() { StopThread(); }

void StatusOwner::MessageReceived(BMessage* message) {
  // Handled before the lock, as it touches neither counter.
  if (message->what == SET_STATUS) {
    console_.ShowStatus(message->GetString(field::kStatus));
    return;
  }
  std::lock_guard lock(mutex_);
  if (message->what == SyncEngine::kBatchDone) {
    console_.ClearStatus();
    ++batches_;
    ended_.notify_all();
    return;
  }
  ++reports_[message->what];
}

void StatusOwner::WaitForBatches(int count) {
  std::unique_lock lock(mutex_);
  // Compares a running total, so a batch that ended before the wait began doesn't block it.
  ended_.wait(lock, [&] { return batches_ >= count; });
}

int StatusOwner::Reports(uint32 what) const {
  std::lock_guard lock(mutex_);
  // find adds no entry for a code that never came.
  auto found = reports_.find(what);
  return found == reports_.end() ? 0 : found->second;
}
