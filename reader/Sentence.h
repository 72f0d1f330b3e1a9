// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence of the windows with its %1, %2 ... filled in: whole
// sentences with their places marked, as a translation needs them,
// instead of fragments put together.
#pragma once

#include <string>
#include <vector>

#include "kit/support/Translation.h"

inline std::string Sentence(std::string pattern, const std::vector<std::string>& values) {
  return translation::Fill(std::move(pattern), values);
}
