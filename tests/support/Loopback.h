// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures' name for tools/innsite/Loopback.h, which the demo runs too.
#pragma once

#include "tools/innsite/Loopback.h"
