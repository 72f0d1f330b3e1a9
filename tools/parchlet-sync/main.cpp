// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync: Parchlet's work without windows, for scripts and cron.
#include "kit/security/CoreDumps.h"
#include "tools/parchlet-sync/CommandLine.h"

// A login's password may come into memory at any command.
int main(int argc, char** argv) {
  ForbidCoreDumps();
  return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
