// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "kit/interface/QtConvert.h"

namespace {
// Chooses a screen for a window frame and fits frames into an area. The constructor compares whole
// screen geometries but keeps only the chosen screen's available part.
int64_t OverlapOf(const QRect& a, const QRect& b) {
  QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
}

int DistanceTo(const QRect& area, const QPoint& point) {
  // Zero while the point lies between the edges, else the pixels to the nearer one.
  int dx = point.x() < area.left() ? area.left() - point.x() : std::max(0, point.x() - area.right());
  int dy = point.y() < area.top() ? area.top() - point.y() : std::max(0, point.y() - area.bottom());
  return dx + dy;
}
}  // namespace

BScreen::BScreen(BRect frame) {
  // Without an application object there are no screens to ask, and frame_ stays invalid.
  if (!QGuiApplication::instance()) return;
  QRect wanted = ToQRect(frame);
  QScreen* best = nullptr;
  int64_t bestOverlap = 0;
  for (QScreen* screen : QGuiApplication::screens())
    if (int64_t overlap = OverlapOf(screen->geometry(), wanted); overlap > bestOverlap) best = screen, bestOverlap = overlap;
  // Reached only when no screen overlaps the frame at all.
  if (!best)
    for (QScreen* screen : QGuiApplication::screens())
      if (!best || DistanceTo(screen->geometry(), wanted.center()) < DistanceTo(best->geometry(), wanted.center()))
        best = screen;
  if (!best) best = QGuiApplication::primaryScreen();
  if (best) frame_ = ToBRect(best->availableGeometry());
}

BRect BScreen::Fit(BRect frame, BRect area) {
  if (!area.IsValid() || !frame.IsValid()) return frame;
  float width = std::min(frame.Width(), area.Width());
  float height = std::min(frame.Height(), area.Height());
  // The width is already cut to the area's, so the upper bound is not below the lower, as
  // std::clamp requires. In an area from 0 to 1919, a frame from 1800 to 2099 has width 299 and
  // moves to left 1620.
  float left = std::clamp(frame.left, area.left, area.right - width);
  float top = std::clamp(frame.top, area.top, area.bottom - height);
  return BRect(left, top, left + width, top + height);
}
