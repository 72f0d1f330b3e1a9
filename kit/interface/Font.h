// SPDX-License-Identifier: GPL-3.0-or-later
// A font: the measuring side of Qt's QFont, in the units the views use.
#pragma once

#include <QFont>
#include <string_view>

#include "kit/interface/InterfaceDefs.h"

// Faces a font can be drawn in.
enum : uint16 { B_REGULAR_FACE = 0x0040, B_BOLD_FACE = 0x0020 };

class BFont {
 public:
  BFont();  // the application's default font
  explicit BFont(const QFont& font) : font_(font) {}

  float Size() const;
  void SetSize(float points);
  // B_BOLD_FACE or B_REGULAR_FACE.
  void SetFace(uint16 face);
  uint16 Face() const;

  float StringWidth(const char* text) const;
  float StringWidth(const char* text, int32 length) const;
  float StringWidth(std::string_view text) const;
  void GetHeight(font_height* height) const;

  const QFont& QtFont() const { return font_; }
  bool operator==(const BFont& other) const { return font_ == other.font_; }

 private:
  QFont font_;
};

// The application's plain font (its default QFont); set while an
// MApplication exists, null before.
extern const BFont* be_plain_font;
