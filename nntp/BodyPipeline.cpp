/*
 * Articles move from `waiting_` to `outstanding_` as they are sent and leave from its front as
 * replies are read; `Retry()` and `SendAgain()` put them in `again_`, which goes ahead of
 * `waiting_` at the next send.
 */
#include "nntp/BodyPipeline.h"

#include <algorithm>

BodyPipeline::BodyPipeline(const std::vector<size_t>& indexes, uint32 window)
    : window_(window > 0 ? window : 1), batch_(std::max<uint32>(window_ / 8, 1)), waiting_(indexes.begin(), indexes.end()) {}

std::vector<size_t> BodyPipeline::TakeToSend() {
  std::vector<size_t> indexes;
  // With a window of 16 the batch is 2: at 15 in flight nothing goes out, at 14 two do.
  if (paused_ || outstanding_.size() + batch_ > window_) return indexes;
  waiting_.insert(waiting_.begin(), again_.begin(), again_.end());
  again_.clear();
  while (outstanding_.size() < window_ && !waiting_.empty()) {
    indexes.push_back(waiting_.front());
    outstanding_.push_back(waiting_.front());
    waiting_.pop_front();
  }
  return indexes;
}

void BodyPipeline::Retry() {
  again_.push_back(outstanding_.front());
  retried_.insert(outstanding_.front());
  outstanding_.pop_front();
  paused_ = true;
}

void BodyPipeline::SendAgain() {
  // Whatever is already in `again_` was sent before those still in flight, so appending keeps the
  // order.
  again_.insert(again_.end(), outstanding_.begin(), outstanding_.end());
  outstanding_.clear();
  paused_ = false;
}
