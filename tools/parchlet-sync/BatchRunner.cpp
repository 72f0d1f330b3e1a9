// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/BatchRunner.h"

BatchRunner::BatchRunner(Console& console)
    : owner_(std::make_unique<StatusOwner>(console)), engine_(std::make_unique<SyncEngine>()) {
  owner_->Run();
  engine_->SetOwner(owner_.get());
  engine_->Run();
}

// The engine goes first: it may still post to its owner until it stops.
BatchRunner::~BatchRunner() {
  engine_.reset();
  owner_.reset();
}

void BatchRunner::Finish() {
  engine_->PostMessage(SyncEngine::kEndOfBatch);
  owner_->WaitForBatches(++batches_);
}
