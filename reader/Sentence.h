// A sentence of the windows with its %1, %2 ... filled in: whole
// sentences with their places marked, as a translation needs them,
// instead of fragments put together.
#pragma once

#include <string>
#include <vector>

inline std::string Sentence(std::string pattern, const std::vector<std::string>& values) {
  for (size_t i = values.size(); i > 0; --i) {
    const std::string mark = "%" + std::to_string(i);
    for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + values[i - 1].size()))
      pattern.replace(at, mark.size(), values[i - 1]);
  }
  return pattern;
}
