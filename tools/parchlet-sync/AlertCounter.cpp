// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/AlertCounter.h"

#include "tools/parchlet-sync/Console.h"

// Registers itself as the alert presenter while it lives, and answers each alert with 0 after
// printing and counting it.
AlertCounter::AlertCounter(Console& console) : console_(console) { SetAlertPresenter(this); }

AlertCounter::~AlertCounter() { SetAlertPresenter(nullptr); }

int32 AlertCounter::Present(const AlertRequest& request) {
  ++count_;
  console_.Error(request.title.empty() ? request.text : request.title + ": " + request.text);
  return 0;
}
