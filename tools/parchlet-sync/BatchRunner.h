// Runs batches on one engine: post the requests, then Finish() waits until
// the engine has worked through all of them and its owner has handled
// every report.
#pragma once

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
  void Post(const BMessage& message) { engine_->PostMessage(message); }
  void Finish();
  int Reports(uint32 what) const { return owner_->Reports(what); }

 private:
  std::unique_ptr<StatusOwner> owner_;
  std::unique_ptr<SyncEngine> engine_;
  int batches_ = 0;
};
