// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Globals.h"

// One translation unit, so that `debug` is built before `logfile`: the
// console hears "Program start" first. main() says "Normal program Exit".
DebugConsole& debug = *new DebugConsole;
LogFile& logfile = *new LogFile;
