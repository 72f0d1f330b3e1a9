// SPDX-License-Identifier: GPL-3.0-or-later
// Runs batches on one engine: post the requests, then Finish() waits until
// the engine has worked through all of them and its owner has handled
// every report.
#pragma once

#include <atomic>
#include <memory>

#include "tools/parchlet-sync/StatusOwner.h"
#include "tools/parchlet-sync/SyncEngine.h"

class Console;

class BatchRunner {
 public:
  explicit BatchRunner(Console& console);
  ~BatchRunner();
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  BLooper* Engine() { return engine_.get(); }
  // Nothing more goes out once the run was stopped.
  void Post(const BMessage& message) {
    if (!stopped_) engine_->PostMessage(message);
  }
  // From any thread: the work under way ends where it is, and what is
  // posted afterwards is dropped.
  void Stop() {
    stopped_ = true;
    engine_->RequestStop();
  }
  void Finish();
  int Reports(uint32 what) const { return owner_->Reports(what); }

 private:
  std::unique_ptr<StatusOwner> owner_;
  std::unique_ptr<SyncEngine> engine_;
  int batches_ = 0;
  std::atomic<bool> stopped_{false};
};
