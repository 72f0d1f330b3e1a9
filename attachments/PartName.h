// SPDX-License-Identifier: GPL-3.0-or-later
// The name a part is saved under. A name comes from the article, so from
// anyone: it must never reach outside the folder the user chose, hide the
// file, or carry bytes a terminal or a file manager would act on.
#pragma once

#include <string>
#include <string_view>

#include "kit/storage/Directory.h"

namespace part_name {

inline constexpr size_t kMaxBytes = 255;
inline constexpr const char* kUnnamed = "attachment";

// The last path element of `given` (after any "/" or "\"), in UTF-8 (as
// Latin-1 when it is not), control characters and NUL made "_", leading
// dots and blanks and trailing blanks dropped, cut to kMaxBytes at a
// character boundary with its extension kept; `fallback` when nothing
// is left. The result is always a plain name for a file of the folder.
std::string Clean(std::string_view given, std::string_view fallback = kUnnamed);

// `name`, or when the folder holds that already "stem (2).ext", "(3)"...
std::string Free(const BDirectory& folder, const std::string& name);

// The MIME type a file of that name has, by its extension; the first
// bytes help where the name says nothing. "application/octet-stream"
// when nothing is known.
std::string TypeOf(const std::string& name, std::string_view firstBytes = {});

}  // namespace part_name
