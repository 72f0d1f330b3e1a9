/*
 * Hands out a range of article numbers in windowed batches, with `next_` marking the first never
 * sent. Numbers sent wait in `outstanding_` until their reply completes them or moves them to
 * `again_` for another round after a login.
 */
#include "nntp/HeadPipeline.h"

#include <algorithm>

HeadPipeline::HeadPipeline(int64 first, int64 last, uint32 window)
    : first_(first),
      next_(first),
      last_(last),
      window_(window > 0 ? window : 1),
      batch_(std::max<uint32>(window_ / 8, 1)) {}

std::vector<int32> HeadPipeline::TakeToSend() {
  std::vector<int32> numbers;
  if (paused_ || outstanding_.size() + batch_ > window_) return numbers;
  // Retried numbers go first: they are the lowest still open and hold `DoneThrough()` back.
  while (outstanding_.size() < window_ && !again_.empty()) {
    numbers.push_back(again_.front());
    outstanding_.push_back(again_.front());
    again_.pop_front();
  }
  while (outstanding_.size() < window_ && next_ <= last_) {
    numbers.push_back(int32(next_));
    outstanding_.push_back(int32(next_));
    ++next_;
  }
  return numbers;
}

bool HeadPipeline::Done() const {
  return outstanding_.empty() && again_.empty() && next_ > last_;
}

int64 HeadPipeline::DoneThrough() const {
  // Everything below the lowest open number is done. With first 10, next 15, 12 and 13 in flight
  // and 11 to be retried, the result is 10, although 14 is complete.
  int64 open = next_;
  for (int32 number : outstanding_) open = std::min<int64>(open, number);
  for (int32 number : again_) open = std::min<int64>(open, number);
  return std::max(open, first_) - 1;
}

void HeadPipeline::Completed() { outstanding_.pop_front(); }

void HeadPipeline::Retry() {
  int32 number = outstanding_.front();
  outstanding_.pop_front();
  again_.push_back(number);
  retried_.insert(number);
  paused_ = true;
}
