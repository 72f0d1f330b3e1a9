// SPDX-License-Identifier: GPL-3.0-or-later
// Shortening a text to a width, as the list views show long cells.
#pragma once

#include <string>
#include <string_view>

class BFont;

// The text itself when it fits `width` in `font`; otherwise its longest
// beginning, without the spaces before the cut, followed by "...", that
// fits. Characters are dropped whole, so UTF-8 is never split. When not
// even "..." fits, the result is "..." (the cell clips it).
std::string TruncateToWidth(std::string_view text, float width, const BFont& font);
