// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchFold.h"

namespace {
// U+00C0 to U+017F folded: one or two letters, "" for those kept as they are.
const char* const kLatin[] = {
    // U+00C0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",
    // U+00E0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",
    // U+0120
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",
    // U+0140
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",
    // U+0160
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",
};

// The code point of a two-byte sequence at `at`, or 0 for anything else.
unsigned TwoByteCodePoint(std::string_view text, size_t at) {
  // A lead byte at the very end has no partner; the 0 makes the caller copy it unchanged.
  if (at + 1 >= text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[at]), next = static_cast<unsigned char>(text[at + 1]);
  // The lead must look like 110xxxxx and the next byte like 10xxxxxx, so ASCII and longer
  // sequences give 0.
  if ((lead & 0xE0) != 0xC0 || (next & 0xC0) != 0x80) return 0;
  // "É" is C3 89: 3 shifted left by 6 is 0xC0, and with 9 it makes 0xC9.
  return ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
}
}  // namespace

std::string SearchFold(std::string_view text) {
  std::string folded;
  SearchFold(text, &folded);
  return folded;
}

void SearchFold(std::string_view text, std::string* out) {
  std::string& folded = *out;
  // `text` must not point into *out, whose content is lost here before the text is read.
  folded.clear();
  // Folding never lengthens the text, as at most two letters replace two bytes, so this room is
  // enough.
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      folded += char(c - 'A' + 'a');
      ++i;
      continue;
    }
    unsigned point = TwoByteCodePoint(text, i);
    // The range test comes first because it guards the table index. An empty entry, as for "×"
    // (0xD7), falls through to the plain copy.
    if (point >= 0xC0 && point <= 0x17F && *kLatin[point - 0xC0]) {
      folded += kLatin[point - 0xC0];
      i += 2;
      continue;
    }
    folded += c;
    // Advancing one byte is enough for longer characters too: their remaining bytes are neither A
    // to Z nor a two-byte lead, so they are copied one by one.
    ++i;
  }
}
