// SPDX-License-Identifier: GPL-3.0-or-later
// Small readings of reply lines shared by the request handlers.
#pragma once

#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"

namespace reply {

// Codes from here on are refusals or errors.
inline constexpr int32 kFirstErrorCode = 400;
inline constexpr int32 kLoginRequired = 480;
inline constexpr int32 kNoSuchGroup = 411;

// The line without its line end, for an alert that quotes the server.
inline std::string WithoutLineEnd(const char* line) {
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The text between the first "<" of the line and the next ">"; nothing
// when the line has no such pair.
inline std::optional<std::string> MessageId(const std::string& line) {
  size_t open = line.find('<');
  if (open == std::string::npos) return std::nullopt;
  size_t close = line.find('>', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// The file name of an article: its message-id with every "/" made "_".
inline std::string FileNameFor(std::string id) {
  for (char& c : id)
    if (c == '/') c = '_';
  return id;
}

}  // namespace reply
