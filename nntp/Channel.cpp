// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/Channel.h"

#include <cstdlib>

// Takes the code off a status line ("211 5 1 5" gives 211, no leading number gives `fallback`) and
// reads past unwanted replies.
int32 ReplyCode(const char* line, int32 fallback) {
  char* end = nullptr;
  long code = std::strtol(line, &end, 10);
  return end == line ? fallback : int32(code);
}

Outcome DropBlock(Channel& channel, size_t budgetBytes) {
  ReplyBudget budget(budgetBytes, "a reply after the stop");
  ServerLine line;
  Outcome read;
  while ((read = channel.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
  }
  return read;
}

void DropReplies(Channel& channel, size_t count, size_t budgetBytes) {
  ServerLine status;
  for (size_t i = 0; i < count; ++i) {
    Outcome read = channel.ReadStatus(&status);
    if (read == Outcome::kRefused) continue;
    // After a block that didn't reach its end, the start of the next reply is unknown, so the rest
    // are left.
    if (read != Outcome::kOk || DropBlock(channel, budgetBytes) != Outcome::kEnd) return;
  }
}
