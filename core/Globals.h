// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide log and debug console, shared by every thread. Neither
// is ever destroyed: an engine still ending as the program exits may write
// one more line.
#pragma once

#include "core/DebugConsole.h"
#include "core/LogFile.h"

extern DebugConsole& debug;
extern LogFile& logfile;
