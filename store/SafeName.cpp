// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SafeName.h"

#include <climits>

#include "store/StagedFile.h"

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > NAME_MAX) return false;
  if (name == "." || name == "..") return false;
  // A server's message-id must not pass for a file still being written:
  // listings skip those, and leftovers are removed.
  return name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && !StagedFile::IsStagedName(name);
}

bool IsSafeName(const char* name) {
  return name != nullptr && IsSafeName(std::string_view(name));
}

bool HoldsControlCharacter(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(name[i + 1]) >= 0x80)
      return true;
  }
  return false;
}
