// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/TextRuns.h"

#include <cctype>
#include <cstring>

// Finds the address at a byte offset by widening to the surrounding run of link characters,
// trimming end punctuation, then searching the run for a known scheme.
std::string TextLinkAt(const std::string& text, size_t offset) {
  static constexpr const char* kSchemes[] = {"https://", "http://", "ftp://", "mailto:", "news:"};
  auto isInLink = [](char c) {
    // strchr also finds the terminating null, so a null byte ends a link too.
    return !std::isspace(static_cast<unsigned char>(c)) && std::strchr("<>\"'()[]{}", c) == nullptr;
  };
  if (offset >= text.size() || !isInLink(text[offset])) return "";
  size_t begin = offset, end = offset;
  while (begin > 0 && isInLink(text[begin - 1])) --begin;
  while (end < text.size() && isInLink(text[end])) ++end;
  std::string word = text.substr(begin, end - begin);
  // A sentence's last mark is no part of the address.
  while (!word.empty() && std::strchr(".,;:!?", word.back())) word.pop_back();
  for (const char* scheme : kSchemes) {
    size_t at = word.find(scheme);
    if (at == std::string::npos) continue;
    std::string link = word.substr(at);
    if (link.size() > std::strlen(scheme) && offset >= begin + at && offset < begin + at + link.size()) return link;
  }
  return "";
}
