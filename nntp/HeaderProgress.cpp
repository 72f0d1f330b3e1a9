// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/HeaderProgress.h"

#include <algorithm>

#include "core/MessageCodes.h"
#include "kit/support/Clock.h"
#include "nntp/AlertText.h"

// Posts a fetch's position through post_, unless the last post is under 100 ms old; a skipped
// number is not posted later.
void HeaderProgress::Show(int64 number) {
  constexpr bigtime_t kEvery = 100 * 1000;
  bigtime_t now = system_time();
  if (shown_ != 0 && now - shown_ < kEvery) return;
  shown_ = now;
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, alert_text::ReceivingHeader(number, group_));
  status.AddString(field::kGroup, group_);
  if (batch_) status.AddInt32(field::kBatch, *batch_);
  // The clamp below needs an upper bound no lower than 0.
  const int64 count = std::max<int64>(last_ - first_ + 1, 0);
  // For 100 to 109, number 103 gives 3 of 10.
  status.AddInt32(field::kHeadersDone, int32(std::clamp<int64>(number - first_, 0, count)));
  status.AddInt32(field::kHeadersToFetch, int32(count));
  post_(status);
}
