// SPDX-License-Identifier: GPL-3.0-or-later
// What the score rules look at of one article, whichever command brought
// its header: the header's fields, the subject and author decoded, its
// message-id, and the numbers the store keeps of it (line count, size in
// bytes when the overview gave it, the Date's time). Views only: the
// caller keeps what they point into while it scores.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "store/ArticleHeader.h"

struct ScoredHeader {
  const std::vector<ArticleHeader::Field>* fields = nullptr;
  std::string_view subject;    // decoded
  std::string_view from;       // decoded
  std::string_view messageId;  // without its angle brackets
  std::optional<int32> lines;
  std::optional<int32> bytes;
  std::optional<int64> date;  // seconds since the epoch

  // The value of the last field of that name; nothing when there is none.
  std::optional<std::string_view> Field(std::string_view name) const;
};
