/*
 * Hands out an inclusive run of numbers as chunked ranges and works out how far the answers reach
 * without a gap. A range goes from next_ into outstanding_, then leaves on Completed or waits in
 * again_ after Retry. Reached, Completed and Retry act on the front of outstanding_, so it must
 * not be empty.
 */
#include "nntp/OverviewPipeline.h"

#include <algorithm>

OverviewPipeline::OverviewPipeline(int64 first, int64 last, uint32 chunk, uint32 window)
    : first_(first), next_(first), last_(last), chunk_(chunk > 0 ? chunk : 1), window_(window > 0 ? window : 1) {}

std::vector<OverviewPipeline::Range> OverviewPipeline::TakeToSend() {
  std::vector<Range> ranges;
  if (paused_) return ranges;
  while (outstanding_.size() + ranges.size() < window_ && !again_.empty()) {
    ranges.push_back(again_.front());
    again_.pop_front();
  }
  while (outstanding_.size() + ranges.size() < window_ && next_ <= last_) {
    // With first 1, last 250 and chunk 100 the ranges are 1-100, 101-200 and 201-250.
    Range range{next_, std::min<int64>(last_, next_ + chunk_ - 1)};
    ranges.push_back(range);
    next_ = range.last + 1;
  }
  for (const Range& range : ranges) outstanding_.push_back({range, range.first - 1, range.last - range.first + 1});
  return ranges;
}

bool OverviewPipeline::SentEarly(int64 askedLast) {
  if (next_ != first_ || !outstanding_.empty() || !again_.empty()) return false;
  Range range{first_, std::min(last_, askedLast)};
  if (range.last < range.first) return false;
  outstanding_.push_back({range, range.first - 1, askedLast - first_ + 1});
  next_ = range.last + 1;
  return true;
}

bool OverviewPipeline::Done() const { return outstanding_.empty() && again_.empty() && next_ > last_; }

int64 OverviewPipeline::DoneThrough() const {
  // The lowest number still open decides: with 1-100 reached to 40 and 101-200 in flight, open
  // ends at 41 and the result is 40.
  int64 open = next_;
  for (const InFlightRange& waiting : outstanding_) open = std::min(open, waiting.reached + 1);
  for (const Range& range : again_) open = std::min(open, range.first);
  return std::max(std::min(open - 1, held_), first_ - 1);
}

void OverviewPipeline::Reached(int64 number) {
  InFlightRange& oldest = outstanding_.front();
  oldest.reached = std::clamp(number, oldest.reached, oldest.range.last);
}

void OverviewPipeline::Completed() { outstanding_.pop_front(); }

void OverviewPipeline::Retry() {
  Range range = outstanding_.front().range;
  outstanding_.pop_front();
  // Later ranges refused as well queue up behind this one, so they go out again in their order.
  again_.push_back(range);
  retried_.insert(range.first);
  paused_ = true;
}
