// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/ReplyPace.h"

#include <algorithm>

ReplyPace::ReplyPace(size_t rate, bigtime_t span)
    : least_(std::max<size_t>(1, size_t(rate * std::max<bigtime_t>(span, 1) / 1000000))), span_(span) {}

void ReplyPace::Begin(bigtime_t now, bool underway) {
  receipts_.clear();
  held_ = 0;
  began_.reset();
  if (underway) began_ = now;
}

void ReplyPace::Received(size_t bytes, bigtime_t now) {
  if (!began_) began_ = now;
  receipts_.push_back({now, bytes});
  held_ += bytes;
  while (held_ - receipts_.front().bytes >= least_) {
    held_ -= receipts_.front().bytes;
    receipts_.pop_front();
  }
}

// A span ending at t holds the receipts later than t - span. While it
// holds the oldest kept receipt it holds enough; the first span that no
// longer does ends a span after it, and none ends before the reply is a
// span long.
bigtime_t ReplyPace::Due() const {
  if (!began_) return B_INFINITE_TIMEOUT;
  bigtime_t due = *began_ + span_;
  if (held_ >= least_) due = std::max(due, receipts_.front().when + span_);
  return due;
}
