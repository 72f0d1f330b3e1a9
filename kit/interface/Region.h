// SPDX-License-Identifier: GPL-3.0-or-later
// A set of rectangles, used to constrain a view's drawing.
#pragma once

#include <vector>

#include "kit/interface/Rect.h"
#include "kit/messaging/SupportDefs.h"

// Collects valid rectangles in the order they were added, without merging overlaps, for BView to
// turn into a clip.
class BRegion {
 public:
  BRegion() = default;
  explicit BRegion(const BRect& rect) { Include(rect); }

  void Set(const BRect& rect) {
    rects_.clear();
    Include(rect);
  }
  void Include(const BRect& rect) {
    if (rect.IsValid()) rects_.push_back(rect);
  }
  void MakeEmpty() { rects_.clear(); }
  int32 CountRects() const { return int32(rects_.size()); }
  // An index out of range, negative ones included, throws std::out_of_range.
  BRect RectAt(int32 index) const { return rects_.at(size_t(index)); }
  BRect Frame() const {
    if (rects_.empty()) return BRect();
    // Starting from BRect() instead would stretch the frame to the origin.
    BRect frame = rects_.front();
    for (const BRect& rect : rects_) frame = frame | rect;
    return frame;
  }

 private:
  std::vector<BRect> rects_;
};
