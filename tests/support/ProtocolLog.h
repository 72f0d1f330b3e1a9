// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the engine's protocol log in tests.
#pragma once

#include <sstream>
#include <string>

namespace protocol_log {

// How many connections the log shows. Each starts with MODE READER, with
// CAPABILITIES in its write where compression is wanted, or with
// CAPABILITIES and COMPRESS DEFLATE for a server known to be a reader.
inline int Sessions(const std::string& log) {
  std::istringstream lines(log);
  std::string previous, line;
  int sessions = 0;
  auto starts = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
  while (std::getline(lines, line)) {
    if (starts(line, "MODE READER") && !starts(previous, "CAPABILITIES")) ++sessions;
    if (starts(previous, "CAPABILITIES") && (starts(line, "MODE READER") || starts(line, "COMPRESS DEFLATE")))
      ++sessions;
    previous = line;
  }
  return sessions;
}

}  // namespace protocol_log
