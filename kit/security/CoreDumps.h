// SPDX-License-Identifier: GPL-3.0-or-later
// A password in memory must not end up in a core file, nor be read by
// another process of the same user through /proc or ptrace.
#pragma once

#include "kit/messaging/SupportDefs.h"

// Makes the process non-dumpable and its core limit zero, so that no core
// file is written whatever the shell's limit, and a debugger must be root.
// Called first in main(); B_OK or the first call's failure.
status_t ForbidCoreDumps();
