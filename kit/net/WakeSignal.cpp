// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/WakeSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "kit/support/Clock.h"

namespace {
// Milliseconds for poll(), rounded up so that a short time-out still waits.
int PollMilliseconds(bigtime_t deadline) {
  if (deadline == B_INFINITE_TIMEOUT) return -1;
  bigtime_t left = deadline - system_time();
  if (left <= 0) return 0;
  return int(std::min<bigtime_t>((left + 999) / 1000, INT_MAX));
}
}  // namespace

BWakeSignal::BWakeSignal() : event_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

BWakeSignal::~BWakeSignal() {
  if (event_ >= 0) close(event_);
}

void BWakeSignal::Signal() {
  uint64_t one = 1;
  // Only a counter at its limit refuses, and that one is signalled already.
  if (event_ >= 0 && write(event_, &one, sizeof one) < 0) return;
}

void BWakeSignal::Clear() {
  uint64_t count;
  // Nothing to read: it was not signalled.
  if (event_ >= 0 && read(event_, &count, sizeof count) < 0) return;
}

status_t WaitForSocket(int socket, short events, bigtime_t deadline, const BWakeSignal* wake) {
  pollfd entries[2] = {{socket, events, 0}, {wake ? wake->Descriptor() : -1, POLLIN, 0}};
  for (;;) {
    int ready = poll(entries, 2, PollMilliseconds(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno != 0 ? -errno : B_ERROR;
    if (ready == 0) return B_TIMED_OUT;
    if (entries[1].revents != 0) return B_INTERRUPTED;
    return B_OK;
  }
}
