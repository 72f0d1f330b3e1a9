// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/ReplyLimits.h"

// Only an exact multiple gets the larger unit, so nothing is rounded: 1536 stays "1536 bytes".
std::string ReplyLimits::SizeText(size_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Microseconds, rounded down: 1500000 gives "1 s", 999999 gives "999 ms".
std::string ReplyLimits::TimeText(bigtime_t time) {
  bigtime_t seconds = time / 1000000;
  return seconds > 0 ? std::to_string(seconds) + " s" : std::to_string(time / 1000) + " ms";
}
