// SPDX-License-Identifier: GPL-3.0-or-later
// The few things the tool asks of the terminal it runs in.
#pragma once

#include <string>

namespace terminal {

bool IsTerminal(int fd);
// Columns of the terminal on `fd`; 80 when it can't be told.
int Width(int fd);
// Reads one line from standard input with echo off when it is a terminal
// (after `prompt` on stderr), or plainly when it isn't. The line end is
// dropped. False at the end of input.
bool ReadSecretLine(const std::string& prompt, std::string* line);

}  // namespace terminal
