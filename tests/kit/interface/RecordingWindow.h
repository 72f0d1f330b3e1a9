// SPDX-License-Identifier: GPL-3.0-or-later
// A window that keeps a copy of every message it handles.
#pragma once

#include <vector>

#include "kit/interface/MWindow.h"
#include "kit/messaging/Messenger.h"

class RecordingWindow : public MWindow {
 public:
  // BRect includes its right and bottom edges, so this frame is 400 by 300 pixels.
  explicit RecordingWindow(const char* title = "Test") : MWindow(BRect(100, 100, 499, 399), title) {}

  // Nothing is passed on to MWindow; the message ends here as a copy.
  void MessageReceived(BMessage* message) override { received.push_back(*message); }

  int32 Count(uint32 what) const {
    int32 count = 0;
    for (const BMessage& message : received) count += message.what == what ? 1 : 0;
    return count;
  }
  // Points into received, so the next message or a clear() makes it invalid.
  const BMessage* Last() const { return received.empty() ? nullptr : &received.back(); }

  std::vector<BMessage> received;
};
