// SPDX-License-Identifier: GPL-3.0-or-later
// GMime, set up once for the whole program. GMime and the converters under
// it keep shared tables and caches that are not for several threads at
// once: each call that may reach them holds Lock().
#pragma once
#include <gmime/gmime.h>

#include <mutex>

namespace gmime {

// Recursive, since a body's parts convert their text too.
std::recursive_mutex& Lock();
// The parser's options; the first call sets GMime up.
GMimeParserOptions* Options();

}  // namespace gmime
