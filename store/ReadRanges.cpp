// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ReadRanges.h"

#include <algorithm>

// Keeps a set of numbers as sorted, merged ranges. Add alone changes them, and AddAbove and AllBut
// build through it, so the order and the gaps between ranges hold everywhere. Contains relies on
// that to search by halves, and ThroughFromOne to look at the front range only.
void ReadRanges::Add(int64 first, int64 last) {
  // Raised before the test below, so -5..0 becomes 1..0 and is dropped.
  first = std::max<int64>(first, 1);
  if (last < first) return;
  // The first range that ends at or after first - 1 is the first one that
  // may touch the new one.
  auto begin = std::lower_bound(ranges_.begin(), ranges_.end(), first,
                                [](const Range& range, int64 value) { return range.last < value - 1; });
  // begin up to end will be the ranges the new one swallows: with 1-3 and 7-9 held, adding 4-6
  // takes in both and leaves 1-9.
  auto end = begin;
  // Numbers are at most INT64_MAX, so last + 1 is only taken below that.
  while (end != ranges_.end() && (last == INT64_MAX || end->first <= last + 1)) {
    first = std::min(first, end->first);
    last = std::max(last, end->last);
    ++end;
  }
  if (begin == end) {
    ranges_.insert(begin, Range{first, last});
    return;
  }
  *begin = Range{first, last};
  ranges_.erase(begin + 1, end);
}

void ReadRanges::AddAbove(const ReadRanges& other, int64 floor) {
  // floor + 1 can't overflow, as it is only computed where range.last is greater.
  for (const Range& range : other.ranges_)
    if (range.last > floor) Add(std::max(range.first, floor + 1), range.last);
}

bool ReadRanges::Contains(int64 number) const {
  auto found = std::lower_bound(ranges_.begin(), ranges_.end(), number,
                                [](const Range& range, int64 value) { return range.last < value; });
  return found != ranges_.end() && found->first <= number;
}

int64 ReadRanges::ThroughFromOne() const {
  return !ranges_.empty() && ranges_.front().first == 1 ? ranges_.front().last : 0;
}

std::string ReadRanges::Text() const {
  std::string text;
  for (const Range& range : ranges_) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first);
    if (range.last != range.first) text += '-' + std::to_string(range.last);
  }
  return text;
}

ReadRanges ReadRanges::AllBut(int64 through, std::vector<int64> holes) {
  std::sort(holes.begin(), holes.end());
  ReadRanges set;
  int64 next = 1;
  for (int64 hole : holes) {
    if (hole < next) continue;
    if (hole > through) break;
    // With through 10 and holes 5, 3, 5 this adds 1-2 and 4, and the last Add 6-10. A hole equal
    // to next gives a backwards range, which Add ignores.
    set.Add(next, hole - 1);
    next = hole + 1;
  }
  set.Add(next, through);
  return set;
}
