// SPDX-License-Identifier: GPL-3.0-or-later
// Colour arithmetic for colours made from the desktop's palette: mixing
// two roles, turning a hue, and making sure a text stands out from what it
// is drawn on. Free of the GUI, so that it is tested and used without one.
#pragma once

#include "kit/interface/InterfaceDefs.h"

// `amount` of 255 parts of `b`, the rest of `a`: 0 gives a, 255 gives b.
rgb_color mix_color(rgb_color a, rgb_color b, uint8 amount);

// The relative luminance of a colour (0 black, 1 white), as WCAG 2 has it.
float color_luminance(rgb_color color);
// How far two colours stand apart, from 1 (the same) to 21 (black on
// white), as WCAG 2 has it; 4.5 is what ordinary text needs.
float contrast_ratio(rgb_color a, rgb_color b);
// What a text needs to be read at all: WCAG's level for text in general,
// and the lower one it allows beside it for text that is meant to recede.
inline constexpr float kReadableContrast = 4.5f;
inline constexpr float kDimmedContrast = 3.0f;

// `color` mixed toward `toward` only as far as it takes to stand `ratio`
// apart from `background`; `toward` itself when no mix gets there (pass
// the role that is drawn on that background, which stands apart most).
rgb_color with_contrast(rgb_color color, rgb_color background, float ratio, rgb_color toward);

// The colour with its hue turned by `degrees` round the colour wheel, its
// lightness and saturation kept.
rgb_color rotate_hue(rgb_color color, float degrees);
