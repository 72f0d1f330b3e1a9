// SPDX-License-Identifier: GPL-3.0-or-later
// What every subcommand works with: the console, the alert counter and,
// for the subcommands that talk to a server, one engine with its owner.
#pragma once

#include <functional>
#include <atomic>
#include <memory>
#include <mutex>

#include "tools/parchlet-sync/AlertCounter.h"
#include "tools/parchlet-sync/BatchRunner.h"
#include "tools/parchlet-sync/Console.h"

class SyncSession {
 public:
  SyncSession();

  Console& Output() { return console_; }
  // The engine, started on first use.
  BatchRunner& Batch();
  // Runs `work`; an error it raises is shown like any alert. False then.
  bool Guard(const std::function<void()>& work);
  // 0 when nothing was alerted or refused, 1 otherwise, kTimedOutExit
  // once the run's time limit passed.
  int ExitCode() const { return timedOut_ ? kTimedOutExit : failed_ || alerts_.Count() > 0 ? 1 : 0; }
  void SetFailed() { failed_ = true; }
  // From any thread, as the run's time limit passes: the engine stops,
  // now or as soon as it is started, and nothing more is sent.
  void TimedOut();

  static constexpr int kTimedOutExit = 3;

 private:
  Console console_;
  AlertCounter alerts_;
  bool failed_ = false;
  std::atomic<bool> timedOut_{false};
  std::mutex batchMutex_;
  std::unique_ptr<BatchRunner> batch_;
};
