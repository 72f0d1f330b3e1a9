// SPDX-License-Identifier: GPL-3.0-or-later
// What the drafts kill test's typist types, known to both sides.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

namespace draft_typist {

inline constexpr const char* kGroup = "comp.lang.c";
inline constexpr const char* kSubject = "Kill test";
inline constexpr int kPieces = 31;
inline constexpr bigtime_t kQuietSpan = 10'000;

// Piece 0 is a long paste, so that writing a draft takes long enough for
// kills to land in the middle of it; the others are short words.
inline std::string Piece(int index) {
  if (index == 0) {
    std::string paste;
    for (int line = 0; paste.size() < 256 * 1024; ++line) paste += "Pasted line " + std::to_string(line) + ".\n";
    return paste;
  }
  return "word" + std::to_string(index) + " ";
}

// The body after the first `count` pieces.
inline std::string Typed(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Piece(i);
  return text;
}

}  // namespace draft_typist
