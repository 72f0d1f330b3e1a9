// SPDX-License-Identifier: GPL-3.0-or-later
// Reads parchlet-sync's command line and runs the subcommand it names.
#pragma once

#include <string>
#include <vector>

// The exit code: 0 on success, 1 when an alert was raised or the work
// failed, 2 for a command line that could not be used.
int RunCommandLine(const std::vector<std::string>& words);
