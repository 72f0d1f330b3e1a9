// SPDX-License-Identifier: GPL-3.0-or-later
// Shows alerts as Qt message boxes, centred on the window they belong to
// and titled as it is (without one, with the program's name). On the GUI
// thread the box runs modally (to the window whose handler raised it, so
// the other windows go on working) in a nested event loop (a looper whose
// handler raised it takes no other message meanwhile; every other looper
// goes on). From any other thread (an engine) the box is handed to the GUI
// thread, and the calling thread waits until a button is pressed; the box
// belongs to the window the engine works for (BLooper::SetAlertWindow),
// and holds up every window when there is none.
#pragma once

#include <atomic>

#include "kit/interface/AlertPresenter.h"

class MWindow;

class QtAlertPresenter : public AlertPresenter {
 public:
  int32 Present(const AlertRequest& request) override;

  // While the application ends, the GUI thread answers no other thread:
  // their alerts (and those already waiting for it) stand as answered with
  // the first button, so that a thread that is ending is never stuck on one.
  void StopAnsweringOtherThreads() { closing_ = true; }

  // Object name of the button with the given index, for tests that press it.
  static const char* ButtonName(int32 index);

 private:
  // Window-modal to `owner` when it is shown, application-modal otherwise.
  static int32 ShowModal(const AlertRequest& request, MWindow* owner);

  std::atomic<bool> closing_{false};
};
