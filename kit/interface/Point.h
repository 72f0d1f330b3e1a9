// SPDX-License-Identifier: GPL-3.0-or-later
// A point in a view's coordinates.
#pragma once

struct BPoint {
  float x = 0;
  float y = 0;

  constexpr BPoint() = default;
  constexpr BPoint(float x, float y) : x(x), y(y) {}
  bool operator==(const BPoint&) const = default;
};
