// SPDX-License-Identifier: GPL-3.0-or-later
// A set of article numbers kept as .newsrc keeps them: sorted ranges that
// neither overlap nor touch. Article numbers start at 1; 0 and below are
// no articles and are never in the set.
#pragma once

#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class ReadRanges {
 public:
  struct Range {
    int64 first;
    int64 last;
    bool operator==(const Range&) const = default;
  };

  // first..last joined with what the set holds; a range running backwards
  // adds nothing. Adding in ascending order costs nothing extra.
  void Add(int64 first, int64 last);
  void Add(int64 number) { Add(number, number); }
  // The numbers of `other` above `floor`.
  void AddAbove(const ReadRanges& other, int64 floor);
  bool Contains(int64 number) const;
  bool Empty() const { return ranges_.empty(); }
  const std::vector<Range>& Ranges() const { return ranges_; }

  // The end of the unbroken run that starts at 1; 0 when 1 is not held.
  int64 ThroughFromOne() const;

  // "1-120,123,125-130"; "" for the empty set.
  std::string Text() const;

  // 1..through without the numbers of `holes` (any order, repeats and
  // numbers outside 1..through allowed).
  static ReadRanges AllBut(int64 through, std::vector<int64> holes);

 private:
  std::vector<Range> ranges_;
};
