// SPDX-License-Identifier: GPL-3.0-or-later
// A rectangle whose edges are pixel positions, both included: the rectangle
// (0, 0, 9, 9) covers 10 x 10 pixels, and Width() is right - left.
#pragma once

#include <algorithm>

#include "kit/interface/Point.h"

// Holds four edges and the arithmetic on them; views, regions and screens pass it by value. A
// default one has right and bottom at -1, left of and above its origin, so it is invalid, which
// serves as "no rectangle". The operators don't check validity; callers ask IsValid.
struct BRect {
  float left = 0;
  float top = 0;
  float right = -1;
  float bottom = -1;

  constexpr BRect() = default;
  constexpr BRect(float left, float top, float right, float bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
      : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr bool IsValid() const { return left <= right && top <= bottom; }
  constexpr BPoint LeftTop() const { return {left, top}; }
  constexpr BPoint RightBottom() const { return {right, bottom}; }

  constexpr bool Contains(BPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  // Edges are included, so rectangles sharing one column intersect: 0 to 9 and 9 to 19 meet at 9.
  constexpr bool Intersects(const BRect& o) const {
    return IsValid() && o.IsValid() && left <= o.right && o.left <= right && top <= o.bottom &&
           o.top <= bottom;
  }
  BRect& OffsetBy(float dx, float dy) {
    left += dx, right += dx, top += dy, bottom += dy;
    return *this;
  }
  // Negative amounts grow the rectangle; large ones can make it invalid.
  BRect& InsetBy(float dx, float dy) {
    left += dx, right -= dx, top += dy, bottom -= dy;
    return *this;
  }
  // Intersection.
  BRect operator&(const BRect& o) const {
    // Rectangles apart give an invalid result: 0 to 9 and 20 to 29 yield left 20, right 9.
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  // The smallest rectangle holding both.
  BRect operator|(const BRect& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  bool operator==(const BRect&) const = default;
};
