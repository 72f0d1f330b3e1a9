// SPDX-License-Identifier: GPL-3.0-or-later
// What the kernel says of this process's memory, for the benchmarks that
// report their own peak.
#pragma once

#include <fstream>
#include <string>

// Kilobytes from /proc/self/status ("VmHWM", "VmRSS"); 0 when not there.
inline long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long value = 0;
  while (status >> name) {
    if (name == std::string(key) + ":") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}
