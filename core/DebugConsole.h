// SPDX-License-Identifier: GPL-3.0-or-later
// Trace lines for an outside console program, when one is listening.
// Levels: 1 start, 2 an operation's name, 3 a problem, 5 exit.
#pragma once

#include <atomic>

#include "kit/messaging/RemoteMessenger.h"

inline constexpr const char* kDebugConsoleSignature = "application/x-vnd.DebugConsole";
// The name every line carries, by which the console tells Parchlet's lines
// from other datagrams.
inline constexpr const char* kDebugConsoleProgram = "Zephal";

class DebugConsole {
 public:
  explicit DebugConsole(const char* signature = kDebugConsoleSignature);
  ~DebugConsole();
  DebugConsole(const DebugConsole&) = delete;
  DebugConsole& operator=(const DebugConsole&) = delete;

  void SendToConsole(const char* text, int level);
  // Sends "Normal program Exit" once; nothing is sent after it. Any thread
  // may still call SendToConsole meanwhile.
  void Close();

  // True for a line as SendToConsole sends it: a level, this program's
  // name and a text, nothing else.
  static bool IsConsoleLine(const BMessage& line);

 private:
  BRemoteMessenger* messenger_;
  char programName_[512];
  std::atomic<bool> closed_{false};
};
