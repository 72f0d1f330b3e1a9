// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's owner in the tool: shows each SET_STATUS on the console's
// live line, counts the completion reports, and wakes the tool when the
// end of a batch comes back from the engine. By then every report of the
// batch has been handled, since the engine posts them in order.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "kit/messaging/Looper.h"

class Console;

class StatusOwner : public BLooper {
 public:
  explicit StatusOwner(Console& console);
  ~StatusOwner() override;

  void MessageReceived(BMessage* message) override;

  // Waits until `count` batches have ended in all.
  void WaitForBatches(int count);
  // How often a completion report (LIST_DONE, READ_HEADERS, ...) came.
  int Reports(uint32 what) const;

 private:
  Console& console_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::map<uint32, int> reports_;
  int batches_ = 0;
};
