// SPDX-License-Identifier: GPL-3.0-or-later
// Runs parchlet-sync (or another program) as a child process with the test's environment (its
// temporary HOME and XDG_CONFIG_HOME), feeding `input` to its stdin and
// collecting what it prints. A child that takes longer than the watchdog
// is killed, so a hanging tool fails its test instead of stalling it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ToolResult {
  int exitCode = -1;  // -1 when it did not end by itself
  std::string out;
  std::string err;
  long peakKiB = 0;  // the child's peak resident memory
};

// A memory bound for a child of this build: AddressSanitizer's shadow and
// quarantine add to a child's peak several times over what it holds.
constexpr long PeakBoundKiB(long kib) {
#if defined(__SANITIZE_ADDRESS__)
  return kib * 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return kib * 8;
#else
  return kib;
#endif
#else
  return kib;
#endif
}

ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& input = "",
                   const std::string& workingFolder = "",
                   std::chrono::seconds watchdog = std::chrono::seconds(120));
// The same for another program of the build.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input = "", const std::string& workingFolder = "",
                      std::chrono::seconds watchdog = std::chrono::seconds(120));

// Runs parchlet-sync with stdout on a terminal of its own (a raw pseudo-terminal; stdin
// and stderr /dev/null) and gives what it wrote there, byte for byte.
std::string RunOnTerminal(const std::vector<std::string>& arguments, const std::string& workingFolder = "",
                          std::chrono::seconds watchdog = std::chrono::seconds(60));
