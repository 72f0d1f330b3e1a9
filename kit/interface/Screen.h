// SPDX-License-Identifier: GPL-3.0-or-later
// The screen a window is on, and how to bring a window onto it: a layout
// remembered on a larger screen, or on one that has gone since, must not
// open partly out of sight.
#pragma once

#include "kit/interface/Rect.h"

class BScreen {
 public:
  // The screen that holds the most of `frame`, else the one nearest to
  // its centre, else the primary screen.
  explicit BScreen(BRect frame);

  // The part of the screen windows may use (panels and docks left out),
  // in screen coordinates; invalid when there is no screen at all.
  BRect Frame() const { return frame_; }

  // `frame` shrunk where it is larger than `area`, then moved as little as
  // it takes to lie within it.
  static BRect Fit(BRect frame, BRect area);

 private:
  BRect frame_;
};
