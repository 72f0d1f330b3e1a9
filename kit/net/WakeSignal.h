// SPDX-License-Identifier: GPL-3.0-or-later
// Ends a wait on a socket from another thread: how a Stop the user asks
// for ends the engine's wait for a silent server at once, not at its
// time-out. Once signalled it stays so until cleared, and every wait that
// watches it ends at once.
#pragma once

#include "kit/messaging/SupportDefs.h"

class BWakeSignal {
 public:
  BWakeSignal();
  ~BWakeSignal();
  BWakeSignal(const BWakeSignal&) = delete;
  BWakeSignal& operator=(const BWakeSignal&) = delete;

  // Both from any thread.
  void Signal();
  void Clear();

  int Descriptor() const { return event_; }

 private:
  int event_;
};

// Waits until `socket` is ready for `events` (poll's POLLIN, POLLOUT),
// `deadline` passes (on system_time()'s clock; B_INFINITE_TIMEOUT for
// none) or `wake` is signalled (null: nothing wakes it). B_OK, B_TIMED_OUT,
// B_INTERRUPTED, or the failed call's negative errno.
status_t WaitForSocket(int socket, short events, bigtime_t deadline, const BWakeSignal* wake);
