// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as the tool runs it: the program's NNTPLooper, plus one
// private code that marks the end of a batch. When the engine reaches it,
// every request before it is done, and it tells its owner so.
#pragma once

#include "nntp/NNTPLooper.h"

class SyncEngine : public NNTPLooper {
 public:
  // Posted by the tool after a batch; answered with kBatchDone to the owner.
  static constexpr uint32 kEndOfBatch = FourCC("Pseb");
  static constexpr uint32 kBatchDone = FourCC("Psbd");

  ~SyncEngine() override;
  void MessageReceived(BMessage* message) override;
};
