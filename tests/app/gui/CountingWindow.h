// SPDX-License-Identifier: GPL-3.0-or-later
// Windows that count the READ_SUBSCRIBED notices reaching them and keep
// the last one, then handle it as their kind of window does.
#pragma once

#include "core/MessageCodes.h"
#include "kit/interface/MWindow.h"
#include "prefs/PrefsWindow.h"

template <typename Base>
class Counting : public Base {
 public:
  using Base::Base;

  void MessageReceived(BMessage* message) override {
    if (message->what == READ_SUBSCRIBED) {
      ++received;
      last = *message;
    }
    Base::MessageReceived(message);
  }

  int received = 0;
  BMessage last;
};

class CountingWindow : public Counting<MWindow> {
 public:
  CountingWindow() : Counting<MWindow>(BRect(10, 10, 210, 110), "Counting") {}
};

using CountingPrefsWindow = Counting<PrefsWindow>;
