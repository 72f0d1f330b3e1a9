// What every subcommand works with: the console, the alert counter and,
// for the subcommands that talk to a server, one engine with its owner.
#pragma once

#include <functional>
#include <memory>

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
  // 0 when nothing was alerted or refused, 1 otherwise.
  int ExitCode() const { return failed_ || alerts_.Count() > 0 ? 1 : 0; }
  void SetFailed() { failed_ = true; }

 private:
  Console console_;
  AlertCounter alerts_;
  bool failed_ = false;
  std::unique_ptr<BatchRunner> batch_;
};
