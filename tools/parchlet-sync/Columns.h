// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of fields for the tool's lists: one for people, with columns of
// fixed width, and one for scripts, with fields separated by tabs.
#pragma once

#include <string>

namespace columns {

// A field of a tab-separated line: no tab or line break inside.
inline std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// `text` cut or padded to `width` characters (UTF-8 counted by characters,
// never cut inside one), padded on the left with `right`.
inline std::string Fit(const std::string& text, size_t width, bool right = false) {
  size_t characters = 0, end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
    if (characters == width) break;
    ++characters;
  }
  std::string cut = Field(text.substr(0, end));
  std::string padding(width - characters, ' ');
  return right ? padding + cut : cut + padding;
}

}  // namespace columns
