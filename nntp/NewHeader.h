// SPDX-License-Identifier: GPL-3.0-or-later
// What the header families share on their way to the group fetch sink:
// the file name an article gets from its message-id.
#pragma once

#include <optional>
#include <string>

namespace new_header {

// The file name for the message-id in `text` (a status line or a field),
// with the message-id in `id`; nothing when it gives no usable name (the
// fetch counts those and says so once).
std::optional<std::string> FileName(const std::string& text, std::string* id);

}  // namespace new_header
