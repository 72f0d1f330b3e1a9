// SPDX-License-Identifier: GPL-3.0-or-later
// What /proc says of a running process's core file limit: "0 0" (soft,
// hard), "unlimited unlimited", or "?" when it can't be read.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string CoreLimitOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/limits");
  const std::string name = "Max core file size";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream words(line.substr(name.size()));
    std::string soft, hard;
    words >> soft >> hard;
    return soft + " " + hard;
  }
  return "?";
}
