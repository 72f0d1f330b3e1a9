// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting text to a byte limit without splitting a UTF-8 character.
#pragma once

#include <cstddef>
#include <string_view>

// The longest start of `text` of at most `limit` bytes that ends on a
// character boundary.
inline std::string_view CutAtCharacter(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
  return text.substr(0, limit);
}
