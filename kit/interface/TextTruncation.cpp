// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/TextTruncation.h"

#include <vector>

#include "kit/interface/Font.h"

namespace {
constexpr std::string_view kEllipsis = "...";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets at which a character starts, plus the end of the text.
std::vector<size_t> CharacterBoundaries(std::string_view text) {
  std::vector<size_t> boundaries;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsContinuationByte(text[i])) boundaries.push_back(i);
  boundaries.push_back(text.size());
  return boundaries;
}

std::string Shortened(std::string_view text, size_t length) {
  std::string_view kept = text.substr(0, length);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept) + std::string(kEllipsis);
}
}  // namespace

std::string TruncateToWidth(std::string_view text, float width, const BFont& font) {
  if (font.StringWidth(text) <= width) return std::string(text);
  std::vector<size_t> boundaries = CharacterBoundaries(text);
  // The widths of the shortened forms grow with the kept length, so the
  // longest one that fits is found by bisection instead of one measurement
  // per dropped character.
  size_t low = 0, high = boundaries.size() - 1;  // boundaries[low] fits or is 0
  while (low < high) {
    size_t middle = (low + high + 1) / 2;
    if (font.StringWidth(Shortened(text, boundaries[middle])) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return Shortened(text, boundaries[low]);
}
