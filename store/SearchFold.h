// SPDX-License-Identifier: GPL-3.0-or-later
// Text as the header list's filter compares it: lower case, and Latin
// letters without their accents ("É" and "é" are "e", "ß" is "ss"), so
// that what one types finds what the author wrote.
#pragma once

#include <string>
#include <string_view>

std::string SearchFold(std::string_view text);
// The same into *folded, which keeps its room: for a caller that folds
// many texts one after the other.
void SearchFold(std::string_view text, std::string* folded);
