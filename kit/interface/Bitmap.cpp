// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Bitmap.h"

#include <cmath>

// Bounds name the first and last pixel, hence the + 1: (0, 0, 15, 15) gives 16 x 16. A size below
// one leaves the image null and the bitmap invalid.
BBitmap::BBitmap(BRect bounds, color_space space) : space_(space) {
  int width = int(std::lround(bounds.Width())) + 1;
  int height = int(std::lround(bounds.Height())) + 1;
  if (width <= 0 || height <= 0) return;
  image_ = QImage(width, height, space == B_RGBA32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image_.fill(Qt::transparent);
}

BRect BBitmap::Bounds() const {
  if (image_.isNull()) return BRect();
  return BRect(0, 0, float(image_.width() - 1), float(image_.height() - 1));
}
