// SPDX-License-Identifier: GPL-3.0-or-later
// The summary index trusts a file only once its change time lies a while
// before the index's own moment of listing (a second). Tests shorten that
// while and wait it out, instead of waiting a second.
#pragma once

#include <chrono>
#include <thread>

#include "store/GroupIndex.h"

class ShortIndexSettle {
 public:
  ShortIndexSettle() { GroupIndex::SetSettleTime(kSettle.count()); }
  ~ShortIndexSettle() { GroupIndex::SetSettleTime(GroupIndex::kDefaultSettleTime); }
  ShortIndexSettle(const ShortIndexSettle&) = delete;
  ShortIndexSettle& operator=(const ShortIndexSettle&) = delete;

  // Every file made so far has settled when this returns: the window, and
  // a step or two of the file system's coarse clock.
  static void Wait() { std::this_thread::sleep_for(kSettle + std::chrono::milliseconds(30)); }

 private:
  static constexpr std::chrono::nanoseconds kSettle = std::chrono::milliseconds(20);
};
