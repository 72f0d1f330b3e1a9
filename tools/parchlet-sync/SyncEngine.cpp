// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/SyncEngine.h"

// Stops the thread while this class's MessageReceived is still the one called.
SyncEngine::~SyncEngine() { StopThread(); }

void SyncEngine::MessageReceived(BMessage* message) {
  if (message->what == kEndOfBatch) {
    PostToOwner(BMessage(kBatchDone));
    return;
  }
  NNTPLooper::MessageReceived(message);
}
