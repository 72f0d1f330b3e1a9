#include "store/SafeName.h"

#include <climits>

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > NAME_MAX) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsSafeName(const char* name) {
  return name != nullptr && IsSafeName(std::string_view(name));
}
