// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the reply being read comes: the bytes of each receive, kept as
// long as they can still matter. A reply that has begun (its first byte
// came) and that brings fewer than `rate` bytes a second over `span`
// (60 s, in any stretch of the reply that long) is too slow: a server
// that trickles a byte every few seconds completes a line in time, and
// would otherwise hold the request for ever. Pure: the times are given.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "kit/messaging/SupportDefs.h"

class ReplyPace {
 public:
  ReplyPace(size_t rate, bigtime_t span);

  // A new reply is awaited; with `underway`, bytes of it are here already
  // and it began `now`. Otherwise it begins with its first receive.
  void Begin(bigtime_t now, bool underway);
  void Received(size_t bytes, bigtime_t now);

  // When the reply turns too slow if nothing more comes; B_INFINITE_TIMEOUT
  // while it has not begun.
  bigtime_t Due() const;
  bool TooSlow(bigtime_t now) const { return now >= Due(); }

 private:
  struct Receipt {
    bigtime_t when;
    size_t bytes;
  };

  // What one span must bring at least.
  size_t least_;
  bigtime_t span_;
  std::optional<bigtime_t> began_;
  // The newest receipts that bring `least_` together, and the oldest of
  // them not needed for it dropped: a span that holds them all is fast
  // enough, and one that does not holds none of those older ones.
  std::deque<Receipt> receipts_;
  size_t held_ = 0;
};
