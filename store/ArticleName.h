// SPDX-License-Identifier: GPL-3.0-or-later
// The file name of an article in its group folder, from its message-id
// (without angle brackets): the id with every "/" made "_", as it always
// was. Two ids can give one name ("a/b@c" and "a_b@c"); the second gets
// its twin name, the name with ">" and a hash of the id after it. No id
// holds ">", so no first name is ever a twin name.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace article_name {

inline std::string ForId(std::string_view id) {
  std::string name(id);
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// FNV-1a: the same on every machine and in every version, since stored
// files keep the name.
inline std::string TwinOf(std::string_view id) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char suffix[18];
  std::snprintf(suffix, sizeof suffix, ">%016llx", static_cast<unsigned long long>(hash));
  std::string name = ForId(id);
  name.resize(std::min(name.size(), size_t(NAME_MAX) - (sizeof suffix - 1)));
  return name + suffix;
}

}  // namespace article_name
