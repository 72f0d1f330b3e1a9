// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the reading window, all made from the desktop's palette
// (text, base, selection and link), so that a light and a dark theme both
// read well: read and unread rows, the selected header row, quoted lines
// by their depth, the signature and links. Each stands apart from what it
// is drawn on at least as far as text must (ColorMix.h); on the light
// default palette they come out as the reader's colours always were.
#pragma once

#include <cstddef>

#include "kit/interface/InterfaceDefs.h"
#include "reader/ArticleText.h"

namespace reader_colours {

// The palette's roles the others are made from.
struct Palette {
  rgb_color text;
  rgb_color base;
  rgb_color highlight;
  rgb_color link;

  bool operator==(const Palette&) const = default;
};

// The application's palette now.
Palette Current();

// Header rows: unread between the text and the link colour, read dimmed
// toward the base.
rgb_color Unread(const Palette& palette);
rgb_color Read(const Palette& palette);
// Behind a selected header row: the selection colour softened toward the
// base, so that the row's own colour still shows on it.
rgb_color Selection(const Palette& palette);
// A row's text colour as it is drawn on the selection, standing `ratio`
// apart from it.
rgb_color OnSelection(rgb_color text, const Palette& palette, float ratio);

// The article view: quoted lines by depth (1, 2, 3, then over again), in
// hues turned from the link colour's (the selection's, when the link is
// grey); the signature dimmed; links.
using article_text::kQuoteLevels;
rgb_color Quote(const Palette& palette, size_t depth);
rgb_color Signature(const Palette& palette);
rgb_color Link(const Palette& palette);
// All three for the article's text.
article_text::Colours ArticleColours(const Palette& palette = Current());

}  // namespace reader_colours
