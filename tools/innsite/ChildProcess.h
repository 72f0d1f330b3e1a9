// SPDX-License-Identifier: GPL-3.0-or-later
// A program started for the private INN (innd, ctlinnd, makedbz), optionally as
// another user, in its own process group, with a listening socket handed
// over the way systemd's socket activation does it. Every wait is bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class ChildProcess {
 public:
  struct Identity {
    uid_t uid;
    gid_t gid;
  };

  struct Options {
    std::vector<std::string> argv;        // argv[0] is the program's path
    std::vector<std::string> environment; // "NAME=value"; nothing else is passed
    std::string outputPath;               // stdout and stderr are appended here
    std::optional<Identity> runAs;        // switch to this user first (needs root)
    int listenSocket = -1;                // becomes fd 3 with LISTEN_FDS=1
    bool ownProcessGroup = false;         // so that its children can be ended too
    // Killed when the thread that started it ends (a crashed test leaves no
    // server behind).
    bool dieWithParent = false;
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  status_t Start(const Options& options);
  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status (128 + signal when killed), or nothing on time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Signals the process, or its whole group when it has one of its own.
  void Signal(int signal);
  // Kills it (and its group) and reaps it.
  void Kill();

  // Starts, waits, and kills what overstays; the exit status or nothing.
  static std::optional<int> Run(const Options& options, std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  bool ownGroup_ = false;
  std::optional<int> status_;
};
