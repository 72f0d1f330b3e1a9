// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Font.h"

#include <QFontMetricsF>
#include <cstring>

#include "kit/interface/QtConvert.h"

const BFont* be_plain_font = nullptr;

BFont::BFont() : font_(be_plain_font ? be_plain_font->QtFont() : QFont()) {}

float BFont::Size() const { return float(font_.pointSizeF()); }

void BFont::SetSize(float points) {
  if (points > 0) font_.setPointSizeF(points);
}

void BFont::SetFace(uint16 face) { font_.setBold((face & B_BOLD_FACE) != 0); }

uint16 BFont::Face() const { return font_.bold() ? B_BOLD_FACE : B_REGULAR_FACE; }

float BFont::StringWidth(std::string_view text) const {
  // Measured as DrawString shows it.
  return float(QFontMetricsF(font_).horizontalAdvance(ToShownQString(text)));
}

float BFont::StringWidth(const char* text) const {
  return text ? StringWidth(std::string_view(text)) : 0;
}

// Reads at most length bytes and stops at an earlier terminator: "abc" measures three bytes with
// length 10, two with length 2.
float BFont::StringWidth(const char* text, int32 length) const {
  if (!text || length <= 0) return 0;
  return StringWidth(std::string_view(text, strnlen(text, size_t(length))));
}

void BFont::GetHeight(font_height* height) const {
  if (!height) return;
  QFontMetricsF metrics(font_);
  height->ascent = float(metrics.ascent());
  height->descent = float(metrics.descent());
  height->leading = float(metrics.leading());
}
