// Trace lines for an outside console program, when one is listening.
// Levels: 1 start, 2 an operation's name, 3 a problem, 5 exit.
#pragma once

#include "kit/messaging/RemoteMessenger.h"

inline constexpr const char* kDebugConsoleSignature = "application/x-vnd.DebugConsole";

class DebugConsole {
 public:
  explicit DebugConsole(const char* signature = kDebugConsoleSignature);
  ~DebugConsole();
  DebugConsole(const DebugConsole&) = delete;
  DebugConsole& operator=(const DebugConsole&) = delete;

  void SendToConsole(const char* text, int level);

 private:
  BRemoteMessenger* messenger_;
  char programName_[512];
};
