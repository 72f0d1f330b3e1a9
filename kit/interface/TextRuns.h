// SPDX-License-Identifier: GPL-3.0-or-later
// What a text view draws over plain text, kept free of the GUI so that the
// code working out an article's colours and links builds without it.
#pragma once

#include <cstddef>
#include <string>

#include "kit/interface/InterfaceDefs.h"

// Bytes [from, to) of a text drawn in a colour of their own.
struct TextColorRun {
  size_t from, to;
  rgb_color color;
  bool underline = false;
};

// The web, mail or news address around a byte offset of the text, or "".
std::string TextLinkAt(const std::string& text, size_t offset);
