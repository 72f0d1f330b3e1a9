// SPDX-License-Identifier: GPL-3.0-or-later
// "Receiving header N of group G", at most ten times a second: each status
// is a message and a wake-up of the window's thread, and more than a
// person can read is only cost. The first of a fetch always goes. Beside
// the text it says how far the fetch got, so that a window counts headers
// over all the groups of its batch.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kit/messaging/Message.h"
#include "kit/messaging/SupportDefs.h"

class HeaderProgress {
 public:
  // The fetch of `first` to `last` of `group`, for the request of `batch`.
  HeaderProgress(std::string group, int64 first, int64 last, std::optional<int32> batch,
                 std::function<void(const BMessage&)> post)
      : group_(std::move(group)), first_(first), last_(last), batch_(batch), post_(std::move(post)) {}

  void Show(int64 number);

 private:
  std::string group_;
  int64 first_;
  int64 last_;
  std::optional<int32> batch_;
  std::function<void(const BMessage&)> post_;
  bigtime_t shown_ = 0;
};
