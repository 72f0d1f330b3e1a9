// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in memory that a view can draw: 32 bits per pixel.
#pragma once

#include <QImage>

#include "kit/interface/Rect.h"
#include "kit/messaging/SupportDefs.h"

enum color_space { B_RGB32, B_RGBA32 };

class BBitmap {
 public:
  // `bounds` (0, 0, w - 1, h - 1) gives a picture of w x h pixels.
  BBitmap(BRect bounds, color_space space);

  bool IsValid() const { return !image_.isNull(); }
  BRect Bounds() const;
  color_space ColorSpace() const { return space_; }
  void* Bits() { return image_.bits(); }
  const void* Bits() const { return image_.constBits(); }
  int32 BitsLength() const { return int32(image_.sizeInBytes()); }
  int32 BytesPerRow() const { return int32(image_.bytesPerLine()); }

  const QImage& Image() const { return image_; }

 private:
  color_space space_;
  QImage image_;
};
