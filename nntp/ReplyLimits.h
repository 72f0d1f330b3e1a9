// SPDX-License-Identifier: GPL-3.0-or-later
// How much a server may make the engine wait for, hold and store. Each
// limit ends the request it hits with an alert that names the server and
// the limit, and leaves nothing half-stored.
#pragma once

#include <cstddef>
#include <string>

#include "kit/messaging/SupportDefs.h"

struct ReplyLimits {
  static constexpr size_t kMiB = 1024 * 1024;

  // One line of any reply, header and body lines included.
  size_t line = 1 * kMiB;
  // The lines of one HEAD, BODY and LIST reply together.
  size_t head = 1 * kMiB;
  size_t body = 64 * kMiB;
  size_t list = 512 * kMiB;
  // No complete line for this long ends the request, even while single
  // bytes trickle in.
  bigtime_t lineTime = 60 * 1000 * 1000;
  // No byte at all for this long ends it sooner.
  bigtime_t silence = 10 * 1000 * 1000;
  // A reply that has begun and then brings fewer than `slowRate` bytes a
  // second over `slowSpan` ends the request too.
  size_t slowRate = 256;
  bigtime_t slowSpan = 60 * 1000 * 1000;
  // A fetch takes a group's new articles in batches of this many numbers,
  // each stored and noted before the next; older articles one fetch takes.
  int32 articlesPerFetch = 50000;
  // So many numbers in a row that bring no new article end a fetch (a
  // server that claims numbers it has no articles for, or gives the same
  // one again); the next fetch goes on after them.
  int64 numbersWithoutNew = 50000;

  // "1 MiB", "512 KiB", "100 bytes", "60 s": for the alerts.
  static std::string SizeText(size_t bytes);
  static std::string TimeText(bigtime_t time);
};
