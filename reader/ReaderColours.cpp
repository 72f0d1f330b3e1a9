// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ReaderColours.h"

#include <algorithm>
#include <array>

#include "kit/interface/ColorMix.h"

namespace reader_colours {

namespace {
// How far each role lies from the colours it is mixed from, in 255ths.
constexpr uint8 kUnreadToLink = 128;
constexpr uint8 kReadToBase = 100;
constexpr uint8 kSignatureToBase = 130;
constexpr uint8 kSelectionToBase = 102;
// Quote hues, turned from the link's (on a blue link: green, brown,
// purple), each darkened or lightened toward the text.
constexpr std::array<float, kQuoteLevels> kQuoteTurns = {-120, 150, 42};
constexpr std::array<uint8, kQuoteLevels> kQuoteToText = {155, 115, 115};
// A colour with hardly a hue of its own (a grey link) turns into greys.
bool HasHue(rgb_color c) {
  int high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
  return high - low >= 48;
}
}  // namespace

Palette Current() {
  return Palette{ui_color(B_LIST_ITEM_TEXT_COLOR), ui_color(B_LIST_BACKGROUND_COLOR),
                 ui_color(B_LIST_SELECTED_BACKGROUND_COLOR), ui_color(B_LINK_TEXT_COLOR)};
}

rgb_color Unread(const Palette& palette) {
  return with_contrast(mix_color(palette.text, palette.link, kUnreadToLink), palette.base, kReadableContrast,
                       palette.text);
}

rgb_color Read(const Palette& palette) {
  return with_contrast(mix_color(palette.text, palette.base, kReadToBase), palette.base, kDimmedContrast,
                       palette.text);
}

rgb_color Selection(const Palette& palette) {
  // Further toward the base where the text would not read on it.
  return with_contrast(mix_color(palette.highlight, palette.base, kSelectionToBase), palette.text, kReadableContrast,
                       palette.base);
}

rgb_color OnSelection(rgb_color text, const Palette& palette, float ratio) {
  return with_contrast(text, Selection(palette), ratio, palette.text);
}

rgb_color Quote(const Palette& palette, size_t depth) {
  size_t level = (depth == 0 ? 0 : depth - 1) % kQuoteLevels;
  rgb_color from = HasHue(palette.link) || !HasHue(palette.highlight) ? palette.link : palette.highlight;
  rgb_color hue = rotate_hue(from, kQuoteTurns[level]);
  return with_contrast(mix_color(hue, palette.text, kQuoteToText[level]), palette.base, kReadableContrast,
                       palette.text);
}

rgb_color Signature(const Palette& palette) {
  return with_contrast(mix_color(palette.text, palette.base, kSignatureToBase), palette.base, kDimmedContrast,
                       palette.text);
}

rgb_color Link(const Palette& palette) {
  return with_contrast(palette.link, palette.base, kReadableContrast, palette.text);
}

article_text::Colours ArticleColours(const Palette& palette) {
  article_text::Colours colours;
  for (size_t depth = 1; depth <= kQuoteLevels; ++depth) colours.quotes[depth - 1] = Quote(palette, depth);
  colours.signature = Signature(palette);
  colours.link = Link(palette);
  return colours;
}

}  // namespace reader_colours
