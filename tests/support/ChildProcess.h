// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures' name for tools/innsite/ChildProcess.h, which the demo runs too.
#pragma once

#include "tools/innsite/ChildProcess.h"
